// Seeds of a download's step: each step as a download keeps it, one kept before the mount point or
// the logger's clearing was, a text of other parts, and noise.
#include <string>

#include "logpull/download_record.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    logpull::DownloadStep step;
    step.name = ".download-Ab12Cd";
    step.folder = "/mnt/share/Car1";
    step.device = 2049;
    step.inode = 131;
    step.boot = "6f1c0e2a-8d2b-4c57-9a3e-0b7d2f5c1e44";
    step.serial = 1234;
    corpus.add("writing", step.toText());
    step.step = logpull::DownloadStep::Step::Failed;
    step.failure = "No such file or directory";
    step.mount = "/mnt/share";
    corpus.add("failed-with-its-mount-point", step.toText());
    step.loggerReset = std::string(logpull::kResetByDownload) + "/home/team/Data/C1115014.DAT";
    corpus.add("failed-then-reset-by-a-download", step.toText());
    step.loggerReset = logpull::kClearedBySending;
    corpus.add("failed-then-cleared-by-sending", step.toText());
    step.step = logpull::DownloadStep::Step::Named;
    step.named = "/mnt/share/Car1/C1115014.DAT";
    step.loggerReset.clear();
    corpus.add("named", step.toText());
    const std::string named = step.toText();
    corpus.add("kept-before-the-mount-point", named.substr(0, named.rfind('\x1f', named.size() - 2)));
    corpus.add("other-parts",
               "written\x1f/x\x1f"
               "1\x1f"
               "2\x1f\x1f"
               "99999\x1f\x1f\x1f");
    corpus.add("noise", noiseBytes(96, 11));
}

}  // namespace fuzzing
