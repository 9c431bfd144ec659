#pragma once
// The car list's follow of the car files another program adds, removes, renames or saves. A tick
// looks at the setup folder and at each car file's stamp, off the window's thread with a bound
// (platform::StampLooks), and reads only the files whose stamp changed since they were read. It
// waits for no other program: a car whose save is running now keeps what was last read of it and
// is read again at a later tick. A setup folder whose share does not answer in time leaves the
// list as it was last found.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/file_stamp.h"
#include "platform/core/stamp_looks.h"
#include "shared/car_tree_logic.h"

namespace shared::ui {

class CarListFollow {
public:
    using Entries = std::vector<std::pair<int, std::string>>;

    /// Adds what a tick in `setupDirectory` looks at to `looks`: the folder and each car file.
    void want(platform::StampLooks& looks, const std::string& setupDirectory) const;
    /// Each car with a file that can be used, by number, with its entry of the car list
    /// ("Car 03 - <car name> - <driver>"), as the files of `setupDirectory` stand at `looks` (which
    /// looked at what `want` added). The list as last found where the folder did not answer; a car
    /// whose stamp changed is read off the window's thread, bounded, and where its share does not
    /// answer that read it keeps what was last read of it and `looks` names the share.
    Entries tick(platform::StampLooks& looks, const std::string& setupDirectory);
    /// The same, with a look of its own.
    Entries tick(const std::string& setupDirectory);

private:
    struct Car {
        std::string path;                          // the file's name as found in the folder
        bool known = false;                        // `stamp` stands for what was read
        std::optional<platform::FileStamp> stamp;  // none: no regular file there
        std::int64_t readAtNs = 0;                 // when the read of `stamp` began
        std::optional<std::string> entry;          // none: no file that can be used
    };
    Entries entries() const;

    std::string m_folder;
    // The folder's own stamp while it stands for the names in it (a name made, removed or
    // renamed changes it): the car files' names then need no look-up.
    std::optional<platform::FileStamp> m_folderStamp;
    std::array<Car, kCarCount> m_cars{};
};

}  // namespace shared::ui
