/*
 * Keeps a tree of named keys and text values in memory and moves it to and from a line-based
 * registry file. A change normally runs through updateRegistryFile, which takes a lock file, loads
 * and parses the file, lets a callback edit the tree and saves the result. The state recorded
 * while loading travels with the tree, and save hands it to the file replacement, so a tree should
 * be saved to the path it was loaded from. Registry scripts are applied and undone through the
 * same key and value methods as direct edits. Key and value names match without regard to case.
 */
#include "platform/com/component_registry.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/lasting_create.h"
#include "platform/core/versioned_write.h"

namespace platform::com {

// A node stores only its own name; its path follows from its place under m_root, whose name stays
// empty. Children are held by pointer, so a Node* stays valid while siblings are added and dies
// only when its key or a parent is deleted. A value with an empty name is the key's default value.
struct ComponentRegistry::Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

using Node = ComponentRegistry::Node;

// The parts are views into path, so the caller's text must outlive them. Empty parts are dropped:
// "\A\\B\" gives A and B, and an empty path gives no parts, which the lookups take as the root.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto cut = path.find('\\');
        const auto part = path.substr(0, cut);
        if (!part.empty()) parts.push_back(part);
        if (cut == std::string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    return parts;
}

std::string joinPath(std::string_view parent, std::string_view name) {
    if (parent.empty()) return std::string(name);
    std::string out(parent);
    out += '\\';
    out += name;
    return out;
}

Node* child(const Node& node, std::string_view name) {
    for (const auto& c : node.children) {
        if (platform::equalNoCase(c->name, name)) return c.get();
    }
    return nullptr;
}

// Puts values in place of %name% marks in one pass, so inserted text is not scanned again. With X
// set to 1, "a%X%b%" becomes "a1b%": the last percent sign has no partner and is copied as it
// stands.
std::string replace(std::string_view data, const Replacements& replacements) {
    std::string out;
    while (!data.empty()) {
        const auto open = data.find('%');
        const auto close = open == std::string_view::npos ? open : data.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out += data.substr(0, open);
        const auto name = data.substr(open + 1, close - open - 1);
        // The default is the mark itself with both percent signs, so an unknown name passes
        // through unchanged. An empty name, written %%, stands for one percent sign.
        std::string_view with = data.substr(open, close - open + 1);
        if (name.empty()) with = "%";
        for (const auto& [key, value] : replacements) {
            if (platform::equalNoCase(key, name)) with = value;
        }
        out += with;
        data.remove_prefix(close + 1);
    }
    out += data;
    return out;
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        // A raw line break would split the value in two, because parse cuts the text into lines
        // before it unquotes anything.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

// Reads a quoted text at the start of line; the rest of the line after it goes to rest.
std::optional<std::string> unquote(std::string_view line, std::string_view& rest) {
    if (line.empty() || line[0] != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            rest = line.substr(i + 1);
            return out;
        }
        // A backslash makes the next character literal, except that n gives a line break. One at
        // the very end of the line has nothing to escape, so the text counts as unterminated.
        if (c == '\\') {
            if (++i == line.size()) return std::nullopt;
            c = line[i] == 'n' ? '\n' : line[i];
        }
        out += c;
    }
    return std::nullopt;
}

void writeNode(const Node& node, const std::string& path, std::string& out) {
    for (const auto& c : node.children) {
        const std::string childPath = joinPath(path, c->name);
        out += '[' + childPath + "]\n";
        // Values must come before the recursion: parse gives a value line to the nearest header
        // above it, so values written after the children would land in the last child.
        for (const auto& [name, data] : c->values) {
            out += (name.empty() ? std::string("@") : quote(name)) + '=' + quote(data) + '\n';
        }
        out += '\n';
        writeNode(*c, childPath, out);
    }
}

}  // namespace

std::string defaultRegistryPath() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("QUORVANE_COMPONENTS"); env && *env) return env;
    return userConfigFolder() + "/components.reg";
}

// These members are defined here because Node is complete only in this file, and destroying m_root
// needs the full type. After a move the source has no root, so it must be assigned again before
// its tree is used.
ComponentRegistry::ComponentRegistry() : m_root(std::make_unique<Node>()) {}
ComponentRegistry::~ComponentRegistry() = default;
ComponentRegistry::ComponentRegistry(ComponentRegistry&&) noexcept = default;
ComponentRegistry& ComponentRegistry::operator=(ComponentRegistry&&) noexcept = default;

Result<ComponentRegistry> ComponentRegistry::load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Read as empty; a link that leads nowhere is still kept from every save.
        ComponentRegistry empty;
        empty.m_read = hasEntry(path) ? FileState::unusable(path, "it is a link that leads nowhere")
                                      : FileState::absent(path);
        return empty;
    }
    auto bytes = readFile(path);
    if (!bytes) return bytes.error();
    const std::string text(bytes->begin(), bytes->end());
    auto reg = parse(text, path);
    // The state is taken from the same bytes that were parsed, not from a second read, so it
    // describes exactly what this tree came from.
    if (reg) reg->m_read = FileState::read(path, *bytes);
    return reg;
}

Result<ComponentRegistry> ComponentRegistry::parse(std::string_view text, const std::string& origin) {
    ComponentRegistry reg;
    std::string key;
    bool inKey = false;
    int lineNo = 0;
    // Stops at the first garbled line and returns no partial tree. A repeated key header merges
    // into the existing key, and a repeated value replaces the earlier one. Comment lines are
    // dropped and do not return on save.
    while (!text.empty()) {
        const auto cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        const auto bad = [&] {
            return Result<ComponentRegistry>::fail(
                ErrorCode::BadFormat, origin + ": line " + std::to_string(lineNo) + " is garbled");
        };
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) return bad();
            key = std::string(line.substr(1, line.size() - 2));
            reg.createKey(key);
            inKey = true;
            continue;
        }
        if (!inKey) return bad();
        std::string name;
        std::string_view rest;
        if (line[0] == '@') {
            rest = line.substr(1);
        } else {
            auto quoted = unquote(line, rest);
            // The default value is written only as @, so an empty quoted name is refused.
            if (!quoted || quoted->empty()) return bad();
            name = std::move(*quoted);
        }
        if (rest.empty() || rest[0] != '=') return bad();
        std::string_view tail;
        auto data = unquote(rest.substr(1), tail);
        // Nothing may follow the closing quote, not even a space.
        if (!data || !tail.empty()) return bad();
        reg.setValue(key, name, *data);
    }
    return reg;
}

std::string ComponentRegistry::text() const {
    std::string out = "; Quorvane component registry\n\n";
    writeNode(*m_root, {}, out);
    return out;
}

Status ComponentRegistry::save(const std::string& path) const {
    const auto folder = std::filesystem::path(path).parent_path();
    // A missing folder is made lastingly; one that cannot be made is said by the write below.
    if (!folder.empty()) (void)makeFolderLastingly(folder.string());
    const std::string contents = text();
    // Only over the file this tree was read from, as read; anywhere else only where nothing is.
    const FileState over = m_read.path == path ? m_read : FileState::absent(path);
    auto written =
        replaceFile(over, std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
    if (!written) return written.error();
    return Status::success();
}

bool ComponentRegistry::keyExists(std::string_view keyPath) const {
    const Node* node = m_root.get();
    for (auto part : splitPath(keyPath)) {
        node = child(*node, part);
        if (!node) return false;
    }
    return true;
}

std::optional<std::string> ComponentRegistry::value(std::string_view keyPath,
                                                    std::string_view valueName) const {
    const Node* node = m_root.get();
    for (auto part : splitPath(keyPath)) {
        node = child(*node, part);
        if (!node) return std::nullopt;
    }
    for (const auto& [name, data] : node->values) {
        if (platform::equalNoCase(name, valueName)) return data;
    }
    return std::nullopt;
}

// Gives an empty list both for a missing key and for one without children; keyExists tells them
// apart. An empty path lists the top-level keys.
std::vector<std::string> ComponentRegistry::subKeys(std::string_view keyPath) const {
    const Node* node = m_root.get();
    for (auto part : splitPath(keyPath)) {
        node = child(*node, part);
        if (!node) return {};
    }
    std::vector<std::string> names;
    for (const auto& c : node->children) names.push_back(c->name);
    return names;
}

void ComponentRegistry::createKey(std::string_view keyPath) {
    Node* node = m_root.get();
    for (auto part : splitPath(keyPath)) {
        Node* next = child(*node, part);
        if (!next) {
            node->children.push_back(std::make_unique<Node>());
            next = node->children.back().get();
            next->name = std::string(part);
        }
        node = next;
    }
}

void ComponentRegistry::setValue(std::string_view keyPath, std::string_view valueName,
                                 std::string_view data) {
    createKey(keyPath);
    Node* node = m_root.get();
    // No null check is needed here, since createKey has just made every part of the path.
    for (auto part : splitPath(keyPath)) node = child(*node, part);
    for (auto& [name, old] : node->values) {
        if (platform::equalNoCase(name, valueName)) {
            old = std::string(data);
            return;
        }
    }
    node->values.emplace_back(std::string(valueName), std::string(data));
}

void ComponentRegistry::deleteValue(std::string_view keyPath, std::string_view valueName) {
    Node* node = m_root.get();
    for (auto part : splitPath(keyPath)) {
        node = child(*node, part);
        if (!node) return;
    }
    std::erase_if(node->values, [&](const auto& v) { return platform::equalNoCase(v.first, valueName); });
}

bool ComponentRegistry::deleteTree(std::string_view keyPath) {
    const auto parts = splitPath(keyPath);
    // An empty path names the root, which cannot be deleted.
    if (parts.empty()) return false;
    Node* parent = m_root.get();
    // Stops one part short: for A\B\C it walks to B, then erases C from B's children together with
    // all below it.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        parent = child(*parent, parts[i]);
        if (!parent) return false;
    }
    const auto erased = std::erase_if(
        parent->children, [&](const auto& c) { return platform::equalNoCase(c->name, parts.back()); });
    return erased > 0;
}

void ComponentRegistry::applyScript(const RegistryScript& script, const Replacements& replacements) {
    // A lambda cannot name itself, so it receives itself as self in order to recurse.
    const auto apply = [&](const auto& self, const std::vector<ScriptKey>& keys,
                           const std::string& parent) -> void {
        for (const auto& key : keys) {
            const std::string path = joinPath(parent, replace(key.name, replacements));
            // Clearing the old subtree first keeps values from an earlier registration from
            // surviving beside the new ones.
            if (key.rule == KeyRule::ForceRemove) deleteTree(path);
            createKey(path);
            for (const auto& v : key.values) setValue(path, v.name, replace(v.data, replacements));
            self(self, key.children, path);
        }
    };
    apply(apply, script, {});
}

void ComponentRegistry::removeScript(const RegistryScript& script, const Replacements& replacements) {
    // Works from the leaves up, since a key can be found empty only after its children are gone.
    // If A holds only B and the script lists both without a rule, B goes first and then A; a key C
    // put under A by something else keeps A in place. The replacements must give the same key
    // names as when the script was applied, or the paths will not match.
    const auto remove = [&](const auto& self, const std::vector<ScriptKey>& keys,
                            const std::string& parent) -> void {
        for (const auto& key : keys) {
            const std::string path = joinPath(parent, replace(key.name, replacements));
            if (key.rule == KeyRule::ForceRemove) {
                deleteTree(path);
                continue;
            }
            self(self, key.children, path);
            // A NoRemove key keeps its own values too, though its children have already been
            // handled.
            if (key.rule == KeyRule::NoRemove) continue;
            for (const auto& v : key.values) deleteValue(path, v.name);
            const Node* node = m_root.get();
            for (auto part : splitPath(path)) {
                node = node ? child(*node, part) : nullptr;
            }
            if (node && node->values.empty() && node->children.empty()) deleteTree(path);
        }
    };
    remove(remove, script, {});
}

Status updateRegistryFile(const std::string& path, const std::function<void(ComponentRegistry&)>& change) {
    const auto folder = std::filesystem::path(path).parent_path();
    // A missing folder is made lastingly; one that cannot be made is said by the write below.
    if (!folder.empty()) (void)makeFolderLastingly(folder.string());
    // The lock is taken before loading and held until save has finished, so two updaters using
    // this function cannot both start from the same old content and lose one change. The lock file
    // sits beside the registry, which is why the folder is made first.
    auto lock = FileLock::acquire(path + ".lock");
    if (!lock) return lock.error();
    auto reg = ComponentRegistry::load(path);
    if (!reg) return reg.error();
    // The callback has no way to report failure or cancel; whatever it leaves in the tree is
    // saved.
    change(*reg);
    return reg->save(path);
}

}  // namespace platform::com
