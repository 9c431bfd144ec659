// The tables of unusable file forms: each form is made for its case, and the form only an
// ordinary user can make (a file its user may not read) runs as that user where the tests run as
// root, with root taken back when the case ends.
#include "tools/testsupport/file_forms.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>

#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FileFormCases, EachFormIsMadeAndTheUnreadableOneIsUnreadableToTheCase) {
    const test_support::ScratchDir dir;
    const fs::path path = dir.path() / "CONSTANT.DEF";
    const std::vector<std::uint8_t> good{'[', 'Z', 'A', 'Q', ']'};
    const uid_t runner = ::geteuid();
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        {
            const test_support::MadeFileForm made(path, c, good);
            ASSERT_TRUE(made);
            const bool unreadable = c.form == test_support::FileForm::Unreadable;
            EXPECT_EQ(made.asOrdinaryUser(), unreadable && runner == 0);
            if (unreadable) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                EXPECT_LT(fd, 0) << "the case reads the file as its user would";
                EXPECT_EQ(errno, EACCES);
                if (fd >= 0) ::close(fd);
                // The case writes in its folder as that user does.
                test_support::restoreFile(path, good);
                EXPECT_TRUE(fs::is_regular_file(path));
            }
        }
        EXPECT_EQ(::geteuid(), runner) << "the case's user is given back";
    }
}

TEST(FileFormCases, AFormThatCannotBeMadeIsSaidAsASkippedCase) {
    if (::geteuid() != 0) GTEST_SKIP() << "every form can be made by an ordinary user";
    // Outside every scratch folder there is nothing to give the ordinary user.
    std::string outside = (fs::temp_directory_path() / "quorvane-outside-XXXXXX").string();
    ASSERT_NE(::mkdtemp(outside.data()), nullptr);
    testing::internal::CaptureStdout();
    bool made = true;
    {
        const test_support::MadeFileForm form(fs::path(outside) / "CONSTANT.DEF",
                                              {"unreadable", test_support::FileForm::Unreadable}, {1, 2});
        made = static_cast<bool>(form);
    }
    const std::string output = testing::internal::GetCapturedStdout();
    fs::remove_all(outside);
    EXPECT_FALSE(made);
    EXPECT_NE(output.find("[ case skipped ] unreadable: this user reads any file (root); the file is in no "
                          "scratch folder to give to the ordinary user"),
              std::string::npos)
        << output;
}

}  // namespace
