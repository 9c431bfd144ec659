/*
 * Converts the monitor workspace between its structs and its packed bytes, and checks whether
 * bytes are such a file. One set of visit functions lists the fields in file order, and a Writer
 * or a Reader passed to them decides the direction, so saving and loading cannot drift apart.
 * workspaceFault checks size and version first, then decodes into a scratch workspace and checks
 * its values. The name helpers convert between strings and the fixed field of a window record.
 */
#include "logpull/workspace_file.h"

#include <algorithm>

#include "platform/core/byte_io.h"

namespace logpull {

namespace {

constexpr std::size_t kMaxWindowName = 79;

// The order of the arguments is the file layout here and in the other visit functions; moving one
// changes the format. P is const when writing and not when reading.
template <class Io, class P>
void visitPlacement(Io& io, P& p) {
    io(p.length, p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
}

struct Writer {
    platform::ByteWriter& w;
    void one(std::uint8_t v) { w.u8(v); }
    void one(std::uint16_t v) { w.u16(v); }
    void one(std::uint32_t v) { w.u32(v); }
    void one(std::int32_t v) { w.i32(v); }
    void one(char v) { w.u8(static_cast<std::uint8_t>(v)); }
    // Arrays go out element by element with no length or padding, and so match the packed layout.
    template <class T, std::size_t N>
    void one(const std::array<T, N>& a) {
        for (const T& v : a) one(v);
    }
    // The fold over the comma operator runs left to right, which keeps the fields in the order
    // given.
    template <class... T>
    void operator()(const T&... v) {
        (one(v), ...);
    }
};

struct Reader {
    platform::ByteReader& r;
    void one(std::uint8_t& v) { v = r.u8(); }
    void one(std::uint16_t& v) { v = r.u16(); }
    void one(std::uint32_t& v) { v = r.u32(); }
    void one(std::int32_t& v) { v = r.i32(); }
    void one(char& v) { v = static_cast<char>(r.u8()); }
    template <class T, std::size_t N>
    void one(std::array<T, N>& a) {
        for (T& v : a) one(v);
    }
    template <class... T>
    void operator()(T&... v) {
        (one(v), ...);
    }
};

template <class Io, class F>
void visitFont(Io& io, F& f) {
    io(f.height, f.width, f.escapement, f.orientation, f.weight, f.italic, f.underline, f.strikeOut,
       f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily, f.faceName);
}

// Always visits all 32 records whatever recordCount says, so the image has a fixed size: 188 bytes
// of head and 32 x 1,312 of windows make 42,172.
template <class Io, class W>
void visitWorkspace(Io& io, W& ws) {
    io(ws.version, ws.reserved4, ws.recordCount, ws.reserved41, ws.settingByte, ws.reserved142);
    visitPlacement(io, ws.mainPlacement);
    for (auto& rec : ws.windows) {
        visitPlacement(io, rec.placement);
        io(rec.channels, rec.channelCount, rec.active, rec.name, rec.columnWidths, rec.columnReserved);
        visitFont(io, rec.font);
    }
}

std::string noWorkspace(const std::string& what) { return "the file is no monitor workspace (" + what + ")"; }

// True when a NUL lies among the first `within` characters, limited to the array's size.
template <std::size_t N>
bool ends(const std::array<char, N>& text, std::size_t within) {
    return std::find(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(within, N)), '\0') !=
           text.begin() + static_cast<std::ptrdiff_t>(std::min(within, N));
}

// What a program that wrote the file always leaves in range; bytes of another kind of file
// (or garbage) behind a version word of 1 or 2 break at least one of them.
std::optional<std::string> bodyFault(const WorkspaceFile& ws) {
    if (ws.mainPlacement.showCmd > kLastShowCommand)
        return noWorkspace("the main window's show state reads " + std::to_string(ws.mainPlacement.showCmd));
    // Only the records that the count covers are checked; the others may hold anything.
    for (std::size_t r = 0; r < ws.usableRecords(); ++r) {
        const WindowRecord& rec = ws.windows[r];
        const std::string window = "window " + std::to_string(r + 1);
        if (rec.placement.showCmd > kLastShowCommand)
            return noWorkspace(window + ": its show state reads " + std::to_string(rec.placement.showCmd));
        if (rec.active > 1)
            return noWorkspace(window + ": its active flag reads " + std::to_string(rec.active));
        if (rec.channelCount > kMostWindowChannels)
            return noWorkspace(window + ": it counts " + std::to_string(rec.channelCount) + " channels");
        // A count up to 1,024 is accepted, but a record stores 512 ids. A count of 600 therefore
        // has 512 ids checked, and without this limit the loop would run past the array.
        const std::size_t held = std::min<std::size_t>(rec.channelCount, kWorkspaceChannels);
        for (std::size_t i = 0; i < held; ++i) {
            if (rec.channels[i] > kLastChannelId)
                return noWorkspace(window + ": channel id " + std::to_string(rec.channels[i]));
        }
        // The NUL may come at index 79 at the latest, after a name of 79 characters.
        if (!ends(rec.name, kMaxWindowName + 1)) return noWorkspace(window + ": its name does not end");
        if (ws.version > 1 && !ends(rec.font.faceName, rec.font.faceName.size()))
            return noWorkspace(window + ": its font name does not end");
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> WorkspaceFile::toBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(kWorkspaceSize);
    platform::ByteWriter w(out);
    Writer io{w};
    visitWorkspace(io, *this);
    return out;
}

// Lays the bytes over an image of the current contents and decodes the whole image, so the reader
// has all its bytes even when the input is short. An input of 188 bytes replaces the head and the
// main placement and leaves the windows alone; bytes past the workspace size are ignored.
void WorkspaceFile::readOver(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> image = toBytes();
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    platform::ByteReader r(image);
    Reader io{r};
    visitWorkspace(io, *this);
}

std::optional<std::string> workspaceFault(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::string("the file is empty");
    if (bytes.size() < kWorkspaceSize)
        return "the file holds " + std::to_string(bytes.size()) + " of the " +
               std::to_string(kWorkspaceSize) + " bytes of a workspace";
    // Versions 1 and 2 have been written; 1 lacks the fonts and column widths.
    const std::uint32_t version = platform::ByteReader(bytes).u32();
    if (version < 1 || version > 2)
        return "the file is no monitor workspace (its format version reads " + std::to_string(version) + ")";
    WorkspaceFile ws;
    // The input covers the full image by now, so none of the defaults in ws survive to be checked.
    ws.readOver(bytes);
    return bodyFault(ws);
}

// The count is taken as signed before it is limited: 0xFFFFFFFF becomes -1 and gives 0 records,
// while 40 gives 32.
std::size_t WorkspaceFile::usableRecords() const {
    return static_cast<std::size_t>(std::min<std::int64_t>(
        std::max<std::int64_t>(static_cast<std::int32_t>(recordCount), 0), kWorkspaceWindows));
}

std::array<char, 109> storedWindowName(const std::string& name) {
    std::array<char, 109> stored{};
    // The array starts zeroed and at most 79 characters are copied, so a NUL always follows the
    // name.
    std::copy_n(name.begin(), std::min(name.size(), kMaxWindowName), stored.begin());
    return stored;
}

// Stops at the first NUL or after 79 characters, so a field without a NUL still gives a bounded
// name.
std::string windowName(const std::array<char, 109>& stored) {
    return std::string(stored.begin(), std::find(stored.begin(), stored.begin() + kMaxWindowName, '\0'));
}

}  // namespace logpull
