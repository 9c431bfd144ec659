#pragma once
// The per-user component registry: the class names, class ids, interface ids and type
// library entries that component libraries register, in place of HKEY_CLASSES_ROOT.
//
// The file is line text in UTF-8, one block per key in tree order:
//     [CLSID\{790A8912-7E97-4347-9508-2A6B9F962E7C}\InprocServer32]
//     @="/usr/lib/libPipewell.so"
//     "ThreadingModel"="Apartment"
// "@" is the key's unnamed (default) value; "\" and '"' inside a value are escaped with "\".
// Key and value names compare without regard to case, as in the registry.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace platform::com {

/// $QUORVANE_COMPONENTS when set, else "components.reg" in the per-user configuration
/// folder (platform::userConfigFolder), where the settings store lives too.
std::string defaultRegistryPath();

/// How a registry script treats a key (the NoRemove and ForceRemove marks of the scripts).
enum class KeyRule {
    Normal,       // created when missing; removed on unregistration once nothing else is left in it
    NoRemove,     // created when missing; never removed
    ForceRemove,  // deleted with everything below it before it is written; deleted whole on unregistration
};

struct ScriptValue {
    std::string name;  // empty: the key's default value
    std::string data;  // may hold %NAME% replacements
};

struct ScriptKey {
    std::string name;
    KeyRule rule = KeyRule::Normal;
    std::vector<ScriptValue> values;
    std::vector<ScriptKey> children;
};

/// A registry script: its keys from the top of the tree.
using RegistryScript = std::vector<ScriptKey>;

/// Replacements of a script run, e.g. {"MODULE", "/path/libX.so"} for "%MODULE%".
using Replacements = std::vector<std::pair<std::string, std::string>>;

/// An in-memory copy of the registry file; change it, then save() it back.
class ComponentRegistry {
public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(ComponentRegistry&&) noexcept;
    ComponentRegistry& operator=(ComponentRegistry&&) noexcept;

    /// Reads the file; a missing file is an empty registry, a garbled one an error.
    static Result<ComponentRegistry> load(const std::string& path);
    /// Parses registry text (the file's contents).
    static Result<ComponentRegistry> parse(std::string_view text, const std::string& origin = "registry");
    /// The file's contents for this tree.
    std::string text() const;
    /// Writes the tree to path in one step (a temporary file renamed over the old one), only over
    /// the file as load read it (ErrorCode::Changed when it is no longer that); a path it was not
    /// loaded from only where nothing is.
    Status save(const std::string& path) const;

    /// Key paths are "\"-separated from the top, e.g. "CLSID\{...}\InprocServer32".
    bool keyExists(std::string_view keyPath) const;
    std::optional<std::string> value(std::string_view keyPath, std::string_view valueName = {}) const;
    /// Names of a key's sub-keys, in the order they were made.
    std::vector<std::string> subKeys(std::string_view keyPath) const;

    void createKey(std::string_view keyPath);
    void setValue(std::string_view keyPath, std::string_view valueName, std::string_view data);
    void deleteValue(std::string_view keyPath, std::string_view valueName);
    /// Deletes a key with everything below it; false when it is not there.
    bool deleteTree(std::string_view keyPath);

    /// Writes a script's keys and values (ForceRemove keys are first deleted whole).
    void applyScript(const RegistryScript& script, const Replacements& replacements);
    /// Removes what a script wrote, keeping NoRemove keys and keys that hold anything else.
    void removeScript(const RegistryScript& script, const Replacements& replacements);

    struct Node;  // one key of the tree, defined where the file is read and written

private:
    std::unique_ptr<Node> m_root;
    FileState m_read;  // the file load read this tree from
};

/// Runs change on the registry file at path under its lock file (path + ".lock"): load,
/// change, save. Nothing is written when loading fails.
Status updateRegistryFile(const std::string& path, const std::function<void(ComponentRegistry&)>& change);

}  // namespace platform::com
