#pragma once
// What a calibration graph or printout draws, in twips from the top left corner of its
// surface, in drawing order. The window and the printer replay it onto their surface; tests
// read it without pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "shared/palette.h"

namespace config::channels {

inline constexpr shared::ColorValue kBlack = 0x000000;
inline constexpr shared::ColorValue kBlue = 0xFF0000;   // red lowest: blue 255
inline constexpr shared::ColorValue kGreen = 0x00FF00;

struct DrawnLine {
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    shared::ColorValue Colour = kBlack;
    std::int16_t Width = 1;
    bool Dotted = false;
};

struct DrawnText {
    std::int32_t X = 0;
    std::int32_t Y = 0;  // top of the text
    std::string Text;
    shared::ColorValue Colour = kBlack;
};

struct DrawingList {
    /// Lines and texts in one sequence, so a replay keeps the drawing order.
    struct Item {
        bool IsText = false;
        DrawnLine Line;
        DrawnText Text;
    };
    std::vector<Item> Items;

    void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, shared::ColorValue c,
              std::int16_t width = 1, bool dotted = false) {
        Items.push_back({false, {x1, y1, x2, y2, c, width, dotted}, {}});
    }
    void text(std::int32_t x, std::int32_t y, std::string t, shared::ColorValue c = kBlack) {
        Items.push_back({true, {}, {x, y, std::move(t), c}});
    }
    std::vector<DrawnLine> lines() const;
    std::vector<DrawnText> texts() const;
};

}  // namespace config::channels
