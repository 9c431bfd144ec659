/*
 * Loads the global constant list from the setup folder, saves it and resolves values that are
 * links. A load yields the constants, the layout of the file's other lines and a FileState, and a
 * save takes all three back: the layout's entries are the baseline of the merge, the state decides
 * between merging and writing the file whole. Both SaveGlobalConstants overloads end in
 * SaveConstantFile, which brings the state up to date after a merge so that the next save starts
 * from what is on disk. Resolving a link is independent of loading and saving.
 */
#include "shared/math/math_constants.h"

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/folder_paths.h"
#include "shared/math/math_text.h"

namespace shared::math {

std::string ConstantFilePath(std::string_view setupDirectory) {
    return shared::FolderFile(setupDirectory, kConstantFile);
}

ConstantsLoad LoadGlobalConstants(std::string_view setupDirectory) {
    ConstantsLoad load;
    DefinitionText read = ReadDefinitionText(ConstantFilePath(setupDirectory), kConstantHeadingMark);
    load.State = std::move(read.State);
    load.NotReadNow = read.NotReadNow;
    if (load.State.isUnusable()) {
        load.Messages.push_back({std::string(kLoadConstantsTitle),
                                 UnusableFileMessage("Error loading constant definitions", load.State)});
        return load;
    }
    ConstantFileRead file = ReadConstantFileText(read.Text, kMaxConstants, kConstantHeadingMark);
    load.Constants = std::move(file.Constants);
    load.Layout = std::move(file.Layout);
    // Parsing can leave out constants that reading the text knew nothing of. They are added to the
    // state before isPartial is asked, so both the message and a later save take account of them.
    load.State.keptOnlyPart(file.NotKept);
    if (load.State.isPartial())
        load.Messages.push_back({std::string(kLoadConstantsTitle), load.State.describePartial() + "."});
    return load;
}

platform::Status SaveGlobalConstants(std::string_view setupDirectory,
                                     const std::vector<ConstantRecord>& constants,
                                     const ConstantFileLayout& layout, platform::FileState& read,
                                     platform::WriteIntent intent) {
    // SaveConstantFile takes its target from the state alone, so a state that names no file must
    // get its path here.
    if (read.path.empty()) read.path = ConstantFilePath(setupDirectory);
    return SaveConstantFile(read, {kConstantHeading, kConstantHeadingMark, kConstantHeadingMark}, layout,
                            constants, intent);
}

platform::Status SaveGlobalConstants(std::string_view setupDirectory,
                                     const std::vector<ConstantRecord>& constants,
                                     const platform::FileState& read, platform::WriteIntent intent) {
    // The other overload updates the state it is given; here that goes into a local copy and is
    // dropped, so the caller's state stays as it was read.
    platform::FileState state = read;
    return SaveGlobalConstants(setupDirectory, constants, {}, state, intent);
}

platform::Status SaveConstantFile(platform::FileState& read, const ConstantFileKind& kind,
                                  const ConstantFileLayout& layout,
                                  const std::vector<ConstantRecord>& constants,
                                  platform::WriteIntent intent) {
    // A file read as a constant file is merged by name with the list the window opened on, and so
    // is one that was not there (over an empty list: one another program made meanwhile keeps its
    // constants); any other (one the user confirmed replacing whole) is written whole.
    if (!read.isAbsent() && (!read.isLoaded() || layout.Heading.empty()))
        return WriteDefinitionLines(read, ConstantFileLines(layout, kind.Heading, constants), intent);
    // The merge is not given the read state, so leave to write into a partly read file is settled
    // here, before anything is written.
    if (read.isPartial()) {
        if (auto allowed = platform::mayWriteOver(read, intent); !allowed) return allowed;
    }
    // The values as read, not the file's present ones, show what the window changed: with A=1, B=2
    // read and A=3, B=2 now in the list, only A is a change.
    std::vector<ConstantRecord> asRead;
    asRead.reserve(layout.Entries.size());
    for (const auto& entry : layout.Entries) asRead.push_back(entry.Read);
    if (auto merged = MergeConstantFile(read.path, kind, asRead, constants, intent); !merged) return merged;
    // An empty list over a file none had leaves nothing to merge: the file is made all the same.
    if (read.isAbsent() && !platform::hasEntry(read.path))
        return WriteDefinitionLines(read, ConstantFileLines(layout, kind.Heading, constants), intent);
    // Without this reread the state would still describe the file before the merge, and the next
    // save could take this one for another program's change.
    read = ReadDefinitionText(read.path, kind.HeadingMark).State;
    return {};
}

bool IsLinkValue(std::string_view value) {
    const std::size_t bang = value.find('!');
    // Only the first "!" counts: "a!b" is a link, while "!b" and "!a!b" are plain values.
    return bang != std::string_view::npos && bang > 0;
}

std::string ConstantLinkResolver::Fetch(std::string_view, std::string_view) { return "0.0"; }

std::string ConstantLinks::ResolveConstantLink(std::string_view value) const {
    if (!IsLinkValue(value)) return std::string(value);
    const std::size_t bang = value.find('!');
    ConstantLinkResolver fallback;
    ConstantLinkResolver& source = m_resolver ? *m_resolver : fallback;
    // The split is at the first "!", so "src|doc!a!b" asks for topic "src|doc" and item "a!b".
    // Leading blanks are cut from the topic only.
    return source.Fetch(platform::trimLeft(value.substr(0, bang)), value.substr(bang + 1));
}

}  // namespace shared::math
