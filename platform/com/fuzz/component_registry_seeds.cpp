// Seeds of the component registry target: a registry with both components registered, written
// by the registry itself; the same with escapes, comments and CR LF line ends; keys that differ
// only in case; and garbled lines.
#include <string>

#include "platform/com/component_registry.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using platform::com::ComponentRegistry;
    ComponentRegistry registry;
    const char* sender = "CLSID\\{790A8912-7E97-4347-9508-2A6B9F962E7C}";
    registry.setValue("Pipewell.ZaqDataSender", "", "ZaqDataSender Class");
    registry.setValue("Pipewell.ZaqDataSender\\CLSID", "", "{790A8912-7E97-4347-9508-2A6B9F962E7C}");
    registry.setValue("Pipewell.ZaqDataSender\\CurVer", "", "Pipewell.ZaqDataSender.1");
    registry.setValue(sender, "", "ZaqDataSender Class");
    registry.setValue(std::string(sender) + "\\InprocServer32", "", "/opt/quorvane/lib/libPipewell.so");
    registry.setValue(std::string(sender) + "\\InprocServer32", "ThreadingModel", "Apartment");
    registry.setValue("Orvion.Telem\\CLSID", "", "{00000000-0000-0000-0000-000000000000}");
    registry.setValue("TypeLib\\{1}\\1.0", "", "Type \"library\" \\ with\nescapes");
    corpus.add("components.reg", registry.text());

    corpus.add("comments-crlf.reg",
               std::string("; comment\r\n\r\n[CLSID]\r\n[clsid\\{X}]\r\n@=\"a\\\\b\"\r\n"
                           "\"Name\"=\"\\\"q\\\"\"\r\n[Orvion.Telem\\CurVer]\r\n"
                           "@=\"Orvion.Telem.1\"\r\n[Orvion.Telem.1\\CLSID]\r\n@=\"{X}\"\r\n"));
    corpus.add("case-only.reg", std::string("[A\\b]\n@=\"1\"\n[a\\B]\n@=\"2\"\n[\\\\a\\\\]\n\"x\"=\"y\"\n"));
    corpus.add("garbled-value.reg", std::string("[Key]\n@=unquoted\n"));
    corpus.add("value-before-key.reg", std::string("@=\"value\"\n[Key]\n"));
    corpus.add("open-quote.reg", std::string("[Key]\n\"name\"=\"open\\\n"));
}

}  // namespace fuzzing
