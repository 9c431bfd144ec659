#include "tools/testsupport/answered_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/file_util.h"

namespace test_support {

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    auto bytes = platform::readFile(path);
    return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

std::string partName(const platform::FileChange& change) {
    switch (change.kind) {
    case platform::FileChange::Kind::Record: return change.name;
    case platform::FileChange::Kind::Field: return change.name + ", " + change.field;
    case platform::FileChange::Kind::PartRead: return "part read";
    case platform::FileChange::Kind::Unusable: return "unusable";
    case platform::FileChange::Kind::File: break;
    }
    return "the file";
}

// More boxes than any write has parts to ask about: the same box came back.
constexpr std::size_t kBoxesAtMost = 6;

}  // namespace

bool AnsweredBoxes::named(const std::string& part, int box) const {
    for (std::size_t b = 0; b < shown.size(); ++b) {
        if (box >= 0 && b != static_cast<std::size_t>(box)) continue;
        if (std::find(shown[b].begin(), shown[b].end(), part) != shown[b].end()) return true;
    }
    return false;
}

std::string AnsweredBoxes::said() const {
    std::string text;
    for (const auto& box : shown) {
        text += "[";
        for (const auto& part : box) text += part + ";";
        text += "]";
    }
    return text;
}

AnsweredBoxes answerEveryBoxYes(const std::string& path,
                                const std::function<platform::Status(const platform::WriteIntent&)>& write,
                                const std::function<void()>& whileFirstBoxOpen) {
    AnsweredBoxes boxes;
    platform::WriteIntent intent = platform::WriteIntent::Own;
    boxes.beforeLast = bytesOf(path);
    boxes.last = write(intent);
    while (!boxes.last.ok()) {
        const auto& error = boxes.last.error();
        if (boxes.last.code() != platform::ErrorCode::Changed &&
            boxes.last.code() != platform::ErrorCode::Refused) {
            ADD_FAILURE() << "not a box's refusal: " << error.message;
            break;
        }
        if (error.changes.empty()) {
            ADD_FAILURE() << "a refusal that shows nothing: " << error.message;
            break;
        }
        EXPECT_EQ(bytesOf(path), boxes.beforeLast) << "a refused write changed the file: " << error.message;
        std::vector<std::string> shown;
        for (const auto& change : error.changes) shown.push_back(partName(change));
        boxes.shown.push_back(std::move(shown));
        if (boxes.shown.size() > kBoxesAtMost) {
            ADD_FAILURE() << "the same box comes back: " << boxes.said();
            break;
        }
        if (boxes.shown.size() == 1 && whileFirstBoxOpen) whileFirstBoxOpen();
        intent = intent.confirming(error);
        boxes.beforeLast = bytesOf(path);
        boxes.last = write(intent);
    }
    return boxes;
}

}  // namespace test_support
