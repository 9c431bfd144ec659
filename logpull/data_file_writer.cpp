#include "logpull/data_file_writer.h"

namespace logpull {

namespace {

constexpr int kMaxNameAttempts = 100000;

}  // namespace

platform::Result<DataFileWriter> DataFileWriter::create(const std::string& folder) {
    // The file's lock is held while it is written, so a start of the program (of any user
    // sharing the folder) tells a live download from one left behind by a killed program.
    auto created = platform::NewFile::create(folder, kDownloadPrefix);
    if (!created) return created.error();
    return DataFileWriter(std::move(*created));
}

platform::Status DataFileWriter::write(std::span<const std::uint8_t> bytes) { return m_file.write(bytes); }

platform::Result<std::string> DataFileWriter::commit(const platform::NameProposal& nameFor) {
    return m_file.commit(nameFor, kMaxNameAttempts);
}

}  // namespace logpull
