/*
 * Checks the registry as a tree of keys and values in memory, as text that is parsed back, and as
 * a file that is updated in place. The script tests share one sample script; it is applied and
 * removed with the same replacements, so that removal looks for exactly what was written. A path
 * is one string with backslashes between its keys, and an empty value name addresses the key's
 * default value. The path test changes the environment of the whole process, not just of itself.
 */
#include "platform/com/component_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/settings_store.h"
#include "tools/testsupport/scratch_dir.h"

namespace platform::com {
namespace {

TEST(ComponentRegistry, TextRoundTripsKeysValuesAndEscapes) {
    ComponentRegistry reg;
    reg.setValue("CLSID\\{X}", "", "Some \"quoted\" Class");
    reg.setValue("CLSID\\{X}\\InprocServer32", "ThreadingModel", "Free");
    // These backslashes and the quotes in the class name above are what the text form has to
    // escape; the lookups after parsing must give them back unescaped.
    reg.setValue("CLSID\\{X}\\InprocServer32", "", "C:\\dir\\lib.so");
    // A key without values has only its own presence to carry through the text.
    reg.createKey("CLSID\\{X}\\Programmable");
    const auto again = ComponentRegistry::parse(reg.text());
    ASSERT_TRUE(again) << again.message();
    // Comparing the whole text catches an entry lost or changed on the way that the single lookups
    // below do not ask for.
    EXPECT_EQ(again->text(), reg.text());
    EXPECT_EQ(again->value("clsid\\{x}"), "Some \"quoted\" Class");
    EXPECT_EQ(again->value("CLSID\\{X}\\InprocServer32"), "C:\\dir\\lib.so");
    EXPECT_EQ(again->value("CLSID\\{X}\\INPROCSERVER32", "threadingmodel"), "Free");
    EXPECT_TRUE(again->keyExists("CLSID\\{X}\\Programmable"));
    // Sub-keys come back without the parent path and in the spelling they were created with,
    // although the lookup above found the first one in upper case.
    EXPECT_EQ(again->subKeys("CLSID\\{X}"), (std::vector<std::string>{"InprocServer32", "Programmable"}));
}

// Keys and value names compare as every case-blind name of the suite: upper-cased as
// Windows-1252 text, accented letters included.
TEST(ComponentRegistry, KeysAndNamesCompareWhateverTheCaseOfTheirAccentedLetters) {
    ComponentRegistry reg;
    // A hex escape swallows all hex digits after it, so the b of "bit" would become part of \xA9.
    // Splitting the literal there ends the escape; "quipe" needs no split because q is no hex
    // digit.
    reg.setValue("Software\\\xC3\x89quipe",
                 "D\xC3\xA9"
                 "bit",
                 "1");  // Équipe, Débit
    // The first case swaps the case of the accented letters themselves and must still match. The
    // last drops the accents and must miss: case is ignored, accents are not.
    const struct {
        const char* key;
        const char* name;
        bool found;
    } cases[] = {
        {"SOFTWARE\\\xC3\xA9QUIPE",
         "D\xC3\x89"
         "BIT",
         true},  // éQUIPE, DÉBIT
        {"software\\\xC3\x89quipe",
         "d\xC3\xA9"
         "bit",
         true},
        {"Software\\Equipe", "Debit", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(reg.keyExists(c.key), c.found);
        EXPECT_EQ(reg.value(c.key, c.name).has_value(), c.found);
    }
}

TEST(ComponentRegistry, GarbledTextIsAnErrorNamingTheLine) {
    // In order: a value with no key to hold it, a value without quotes, a quote left open, a key
    // header left open, and an empty quoted name where the default value is written as @.
    const char* garbled[] = {
        "@=\"value before any key\"\n", "[Key]\n@=unquoted\n", "[Key]\n\"name\"=\"open\n", "[Key\n",
        "[Key]\n\"\"=\"empty name\"\n",
    };
    for (const char* text : garbled) {
        SCOPED_TRACE(text);
        const auto reg = ComponentRegistry::parse(text);
        ASSERT_FALSE(reg);
        EXPECT_EQ(reg.code(), ErrorCode::BadFormat);
        EXPECT_NE(reg.message().find("line"), std::string::npos);
    }
}

// The fields of a ScriptKey are its name, rule, values and sub-keys. CLSID is NoRemove because
// other classes keep their entries under it, while {C} belongs to this script alone and can be
// cleared as a whole.
RegistryScript sampleScript() {
    ScriptKey server{"InprocServer32", KeyRule::Normal, {{"", "%MODULE%"}, {"ThreadingModel", "Free"}}, {}};
    ScriptKey programmable{"Programmable", KeyRule::ForceRemove, {}, {}};
    ScriptKey cls{
        "{C}", KeyRule::ForceRemove, {{"", "Thing Class"}, {"AppID", "%APPID%"}}, {server, programmable}};
    ScriptKey progId{
        "Thing.1", KeyRule::Normal, {{"", "Thing Class"}}, {{"CLSID", KeyRule::Normal, {{"", "{C}"}}, {}}}};
    return {progId, ScriptKey{"CLSID", KeyRule::NoRemove, {}, {cls}}};
}

TEST(ComponentRegistry, ScriptWritesWithReplacementsAndForceRemoveClearsOldEntries) {
    ComponentRegistry reg;
    // The script does not mention Stale, so rewriting the script's own entries would leave it
    // behind. It goes only if {C} is emptied before the script is written.
    reg.setValue("CLSID\\{C}\\Stale", "", "left from an old version");
    // Replacement names are given without the percent signs: %APPID% in the script becomes {A}.
    reg.applyScript(sampleScript(), {{"MODULE", "/opt/lib/libThing.so"}, {"APPID", "{A}"}});
    EXPECT_FALSE(reg.keyExists("CLSID\\{C}\\Stale"));
    EXPECT_EQ(reg.value("CLSID\\{C}\\InprocServer32"), "/opt/lib/libThing.so");
    EXPECT_EQ(reg.value("CLSID\\{C}", "AppID"), "{A}");
    EXPECT_EQ(reg.value("Thing.1\\CLSID"), "{C}");
    EXPECT_TRUE(reg.keyExists("CLSID\\{C}\\Programmable"));
}

TEST(ComponentRegistry, RemovingAScriptKeepsNoRemoveKeysAndForeignEntries) {
    ComponentRegistry reg;
    reg.setValue("CLSID\\{Other}", "", "Another Class");
    reg.applyScript(sampleScript(), {{"MODULE", "/x.so"}, {"APPID", "{A}"}});
    // Added after the script ran, to a key with the Normal rule. Removal must therefore take out
    // the script's own entries one by one instead of deleting the key with all it holds.
    reg.setValue("Thing.1", "Foreign", "written by someone else");
    reg.removeScript(sampleScript(), {{"MODULE", "/x.so"}, {"APPID", "{A}"}});
    EXPECT_TRUE(reg.keyExists("CLSID"));
    EXPECT_FALSE(reg.keyExists("CLSID\\{C}"));
    EXPECT_TRUE(reg.keyExists("CLSID\\{Other}"));
    // The script's own value and sub-key are gone; the key stays for the foreign value.
    EXPECT_FALSE(reg.value("Thing.1"));
    EXPECT_FALSE(reg.keyExists("Thing.1\\CLSID"));
    EXPECT_EQ(reg.value("Thing.1", "Foreign"), "written by someone else");
}

TEST(ComponentRegistry, UpdateKeepsAGarbledFileUntouched) {
    ::test_support::ScratchDir dir;
    const std::string path = dir.file("components.reg");
    { std::ofstream(path) << "[Key]\nnot a value line\n"; }
    // Stays false unless the callback runs. A file that cannot be parsed must be refused before
    // the change is made, because saving afterwards would replace its contents.
    bool changed = false;
    const Status st = updateRegistryFile(path, [&](ComponentRegistry&) { changed = true; });
    EXPECT_FALSE(st);
    EXPECT_FALSE(changed);
    std::ifstream in(path);
    // The extra parentheses keep this line from being read as a function declaration; the empty
    // braces make the end-of-stream iterator.
    std::string contents((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(contents, "[Key]\nnot a value line\n");

    // A file that does not exist is no error, unlike a garbled one: the update starts from an
    // empty registry and creates the file.
    std::filesystem::remove(path);
    ASSERT_TRUE(updateRegistryFile(path, [](ComponentRegistry& r) { r.setValue("A\\B", "", "x"); }));
    const auto reread = ComponentRegistry::load(path);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->value("A\\B"), "x");
}

// The registry and the settings store live in one per-user folder, also when the
// environment names no home.
TEST(ComponentRegistry, DefaultPathSharesTheSettingsStoreFolder) {
    const struct {
        const char* xdg;
        const char* home;
    } cases[] = {
        {"/xdg/config", "/home/driver"}, {nullptr, "/home/driver"}, {nullptr, nullptr}, {nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "no XDG_CONFIG_HOME") + ", " +
                     (c.home ? c.home : "no HOME"));
        ::unsetenv("QUORVANE_COMPONENTS");
        ::unsetenv("QUORVANE_SETTINGS");
        // Null means unset, which differs from the empty HOME of the last case. Unsetting
        // explicitly also stops a value of the previous case from carrying over.
        if (c.xdg) {
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        if (c.home) {
            ::setenv("HOME", c.home, 1);
        } else {
            ::unsetenv("HOME");
        }
        const std::filesystem::path registry = defaultRegistryPath();
        const std::filesystem::path store = platform::SettingsStore::defaultPath();
        EXPECT_EQ(registry.filename(), "components.reg");
        // The two paths are compared with each other, so the test holds wherever the folder ends
        // up when no home is known.
        EXPECT_EQ(registry.parent_path(), store.parent_path());
        EXPECT_EQ(registry.parent_path().filename(), "Quorvane");
    }
}

}  // namespace
}  // namespace platform::com
