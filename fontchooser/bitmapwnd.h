// The font group picker's preview: the picture of the shown group, scrolled vertically.
#pragma once

#include "platform/imaging/bitmap.h"

#include <filesystem>
#include <vector>

class wxRect;
class wxWindow;

// One per process, made on first use: it keeps one picture per group, the shown group and the
// scrolling. Its window is a child of the dialog that shows it and goes with that dialog; the
// next dialog makes a new one.
class CBitmapWnd {
public:
    static constexpr int kTopOffset = 50; // picture rows above the shown part
    static constexpr int kScrollMax = 100;
    static constexpr int kLineSteps = 25; // lines from the top to the largest offset
    static constexpr int kThumbScale = 3; // offset pixels per thumb position

    enum class Scroll {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        ThumbPosition,
        ThumbTrack,
        Top,
        Bottom
    };

    static CBitmapWnd& Get();
    CBitmapWnd(const CBitmapWnd&) = delete;
    CBitmapWnd& operator=(const CBitmapWnd&) = delete;

    // Makes the window at rect in parent: bordered, with a vertical scroll bar from 0 to
    // kScrollMax. Answers the window, which its parent owns.
    wxWindow* Create(wxWindow* parent, const wxRect& rect);
    wxWindow* GetWindow() const { return m_window; }

    // A group's picture from its file, in any format the imaging layer reads; empty when it
    // cannot be read or claims a size above the layer's limit.
    static imk_Bitmap LoadPicture(const std::filesystem::path& file);
    // Replaces the pictures and shows the first group from the top.
    void SetPictures(std::vector<imk_Bitmap> pictures);
    // The scrolling from the first picture for a window of that client height: a line step of
    // (picture height - window height) / kLineSteps and a largest offset of kLineSteps steps;
    // 9 and 225 without a readable picture.
    void SetScrolling(int windowHeight);

    void SetShown(int group);
    void OnVScroll(Scroll code, int thumb);

    int GetShown() const { return m_shown; }
    int GetOffset() const { return m_offset; }
    int GetPosition() const { return m_position; }
    int GetLineStep() const { return m_lineStep; }
    int GetLargestOffset() const { return m_largestOffset; }
    // The client area as painted: white, and the shown picture over it with the bits of both
    // anded, from picture row kTopOffset plus the offset.
    std::vector<std::uint8_t> Render(int width, int height) const;

private:
    CBitmapWnd() = default;
    void Redraw();

    std::vector<imk_Bitmap> m_pictures;
    int m_shown = 0;
    int m_offset = 0;   // pixels
    int m_position = 0; // of the scroll bar
    int m_lineStep = 0;
    int m_largestOffset = 0;
    // Owned by its parent dialog; null once destroyed.
    wxWindow* m_window = nullptr;
};
