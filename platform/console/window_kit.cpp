// The window kit: a stack of framed windows on the console, each remembering
// the cells it covers and the window, colour and cursor that were current
// before it, so that closing it puts all of that back exactly.
//
// Deliberate choices:
// - The saved area is the frame with two columns on each side and one row
//   below, clipped to the screen: room for a shadow.
// - The bottom entry (the whole screen) is the state before the first open;
//   closing with no window open does nothing.
// - The grow animation draws a few filled boxes from the centre outwards,
//   each shown by a short delay; a test's fake host makes them cost no time.
// - Frame style 2 is a double line; any other style is the single line of 1.
//   Any shadow kind but 0 darkens the two columns right of the frame and the
//   row below it, offset by two columns, keeping their characters.
#include "platform/console/window_kit.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/host/clock.h"
#include "platform/console/console.h"

namespace {

struct FrameStyle {
    std::uint8_t top_left;
    std::uint8_t top_right;
    std::uint8_t bottom_left;
    std::uint8_t bottom_right;
    std::uint8_t vertical;
    std::uint8_t horizontal;
};

constexpr FrameStyle SINGLE_LINE = {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4};
constexpr FrameStyle DOUBLE_LINE = {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD};
constexpr int DOUBLE_LINE_STYLE = 2;

constexpr int MARGIN_COLUMNS = 2;
constexpr int MARGIN_ROWS = 1;
constexpr int GROW_STEPS = 4;
constexpr unsigned GROW_STEP_MS = 15;

struct Rectangle {  // absolute, inclusive
    int left;
    int top;
    int right;
    int bottom;
};

struct OpenWindow {
    Rectangle saved_area;
    std::vector<Cell> saved_cells;
    TextWindow window_below;
    std::uint8_t attribute_below;
    int cursor_column_below;  // relative to window_below
    int cursor_row_below;
};

std::vector<OpenWindow> window_stack;

// The frame characters of a style.
const FrameStyle& frame_style_of(int style)
{
    return style == DOUBLE_LINE_STYLE ? DOUBLE_LINE : SINGLE_LINE;
}

// A rectangle cut to the screen.
Rectangle clipped_to_screen(Rectangle area)
{
    return {std::max(area.left, 1), std::max(area.top, 1), std::min(area.right, SCREEN_COLUMNS),
            std::min(area.bottom, SCREEN_ROWS)};
}

// The cells of an area, row by row.
std::vector<Cell> save_cells(Rectangle area)
{
    std::vector<Cell> cells;
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column)
            cells.push_back(console_screen().at(column, row));
    return cells;
}

// Puts saved cells back where they came from.
void restore_cells(Rectangle area, const std::vector<Cell>& cells)
{
    auto cell = cells.begin();
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column)
            console_put_cell(column, row, *cell++);
}

// Draws a frame in the frame attribute and blanks its inside in the text attribute.
void draw_box(Rectangle box, const FrameStyle& style, std::uint8_t frame_attribute,
              std::uint8_t text_attribute)
{
    for (int row = box.top; row <= box.bottom; ++row) {
        for (int column = box.left; column <= box.right; ++column) {
            bool left_or_right = column == box.left || column == box.right;
            bool top_or_bottom = row == box.top || row == box.bottom;
            std::uint8_t character = ' ';
            if (left_or_right && top_or_bottom)
                character = row == box.top ? (column == box.left ? style.top_left : style.top_right)
                                           : (column == box.left ? style.bottom_left
                                                                 : style.bottom_right);
            else if (left_or_right)
                character = style.vertical;
            else if (top_or_bottom)
                character = style.horizontal;
            bool on_frame = left_or_right || top_or_bottom;
            console_put_cell(column, row, {character, on_frame ? frame_attribute : text_attribute});
        }
    }
}

// Boxes growing from the centre of the frame towards its full size.
void grow_box(Rectangle frame, const FrameStyle& style, std::uint8_t frame_attribute,
              std::uint8_t text_attribute)
{
    int centre_column = (frame.left + frame.right) / 2;
    int centre_row = (frame.top + frame.bottom) / 2;
    for (int step = 1; step < GROW_STEPS; ++step) {
        int half_width = std::max(1, (frame.right - frame.left) * step / (2 * GROW_STEPS));
        int half_height = std::max(1, (frame.bottom - frame.top) * step / (2 * GROW_STEPS));
        Rectangle box = {std::max(frame.left, centre_column - half_width),
                         std::max(frame.top, centre_row - half_height),
                         std::min(frame.right, centre_column + half_width),
                         std::min(frame.bottom, centre_row + half_height)};
        draw_box(box, style, frame_attribute, text_attribute);
        delay_ms(GROW_STEP_MS);
    }
}

// Gives the cells right of and below the frame the shadow attribute.
void draw_shadow(Rectangle frame, std::uint8_t shadow_attribute)
{
    auto darken = [shadow_attribute](int column, int row) {
        if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS)
            return;
        console_put_cell(column, row, {console_screen().at(column, row).character, shadow_attribute});
    };
    for (int row = frame.top + 1; row <= frame.bottom + MARGIN_ROWS; ++row)
        for (int column = frame.right + 1; column <= frame.right + MARGIN_COLUMNS; ++column)
            darken(column, row);
    for (int column = frame.left + MARGIN_COLUMNS; column <= frame.right; ++column)
        darken(column, frame.bottom + MARGIN_ROWS);
}

}  // namespace

// Starts an empty stack over the whole screen.
void window_kit_init()
{
    window_stack.clear();
}

// Opens a framed window and makes its inside the current window.
void open_window(int top, int left, int height, int width, std::uint8_t text_attribute,
                 std::uint8_t frame_attribute, int frame_style, std::uint8_t shadow_attribute,
                 int shadow_kind, bool grow)
{
    Rectangle frame = {left, top, left + width - 1, top + height - 1};
    Rectangle saved_area = clipped_to_screen({frame.left - MARGIN_COLUMNS, frame.top,
                                              frame.right + MARGIN_COLUMNS, frame.bottom + MARGIN_ROWS});
    window_stack.push_back({saved_area, save_cells(saved_area), console_window(), console_attribute(),
                            console_cursor_column(), console_cursor_row()});
    const FrameStyle& style = frame_style_of(frame_style);
    if (grow)
        grow_box(frame, style, frame_attribute, text_attribute);
    draw_box(frame, style, frame_attribute, text_attribute);
    if (shadow_kind != 0)
        draw_shadow(frame, shadow_attribute);
    console_set_window(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
    console_set_attribute(text_attribute);
    console_clear_window();
}

// Closes the newest window: its cells, and the window, colour and cursor below it, come back.
void close_window()
{
    if (window_stack.empty())
        return;
    OpenWindow closed = std::move(window_stack.back());
    window_stack.pop_back();
    restore_cells(closed.saved_area, closed.saved_cells);
    const TextWindow& below = closed.window_below;
    console_set_window(below.left, below.top, below.right, below.bottom);
    console_set_attribute(closed.attribute_below);
    console_goto(closed.cursor_column_below, closed.cursor_row_below);
}

// Foreground plus sixteen times background.
std::uint8_t text_attribute(int fore, int back)
{
    return static_cast<std::uint8_t>(fore + 16 * back);
}
