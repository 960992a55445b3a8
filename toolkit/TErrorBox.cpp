#include "toolkit/TErrorBox.h"

#include "toolkit/TApplication.h"
#include "toolkit/TButton.h"
#include "toolkit/TErrorSign.h"
#include "toolkit/TMessageText.h"
#include "toolkit/TextWrap.h"

#include <algorithm>
#include <string_view>

namespace {

const TFont kMessageFont{"sans", -14, false, clBlack};
// Sizes of the classic alert box, in pixels.
constexpr int kMargin = 10;
constexpr int kMinMessageWidth = 340;
constexpr int kMinMessageHeight = 30;
constexpr int kMinButtonHeight = 25;
// Caption width plus padding, and the room of the default button's arrow.
constexpr int kButtonPadding = 30;
constexpr int kReturnArrowRoom = 20;
// The point of the box that opens under the pointer, from its right and bottom edges.
constexpr int kHotSpotFromRight = 65;
constexpr int kHotSpotFromBottom = 6;

} // namespace

TErrorBox::TErrorBox(TApplication& application) : TForm(application, "ErrorBox") {
    LoadDefinition();
}

void TErrorBox::LoadDefinition() {
    Font = kMessageFont;
    Color = clSilver;
    Sign = Create<TErrorSign>("Sign", nullptr);
    Message = Create<TMessageText>("Message", nullptr);
    Ok = Create<TButton>("Ok", nullptr);
    Ok->SetCaption("OK");
    Ok->Default = true;
    Ok->Cancel = true;
    Ok->OnClick = [this](TObject*) { Close(); };
}

void TErrorBox::LayOut(const std::string& caption, const std::string& text) {
    Caption = caption;
    Backend& backend = Application().GetBackend();
    const auto widthOf = [&](std::string_view piece) {
        return backend.TextWidth(Font, std::string(piece));
    };
    // The box, about 100 pixels wider than its text, stays within the screen.
    const int wrapWidth = std::max(100, std::min(560, backend.PrimaryScreen().Width - 160));
    Message->SetCaption(WrapText(text, wrapWidth, widthOf));

    int textWidth = 0;
    const std::vector<std::string> lines = Message->Lines();
    for (const std::string& line : lines) {
        textWidth = std::max(textWidth, widthOf(line));
    }
    const int lineHeight = backend.LineHeight(Font);
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    int messageWidth = std::max(textWidth + kMargin, kMinMessageWidth);
    const int messageHeight = std::max(textHeight + kMargin, kMinMessageHeight);
    const int buttonWidth = widthOf(Ok->Caption()) + kReturnArrowRoom + kButtonPadding;
    const int buttonHeight = std::max(kMinButtonHeight, lineHeight + kMargin);
    const int contentWidth = std::max(messageWidth + kMargin + kSignSize, buttonWidth - kMargin);
    messageWidth = contentWidth - kMargin - kSignSize;
    const int width = contentWidth + 2 * kMargin;
    const int height = buttonHeight + 3 * kMargin + messageHeight;

    SetClientSize(width, height);
    Sign->SetBounds(kMargin, kMargin, kSignSize, kSignSize);
    Message->SetBounds(2 * kMargin + kSignSize, kMargin, messageWidth, messageHeight);
    Ok->SetBounds(width - buttonWidth, height - kMargin - buttonHeight, buttonWidth - kMargin,
                  buttonHeight);
}

void TErrorBox::Run(const std::string& caption, const std::string& text) {
    LayOut(caption, text);
    // Where the user is looking: the box opens with a point just below its OK button under the
    // pointer, as the program's box always did, kept on the screen.
    Backend& backend = Application().GetBackend();
    const TPoint pointer = backend.PointerPosition();
    const TRect screen = backend.PrimaryScreen();
    CreateHandle();
    const TPoint frame = Native()->FrameExtra();
    const int outerWidth = ClientWidth() + frame.X;
    const int outerHeight = ClientHeight() + frame.Y;
    const int left = std::clamp(pointer.X - (ClientWidth() - kHotSpotFromRight), screen.Left,
                                std::max(screen.Left, screen.Right() - outerWidth));
    const int top = std::clamp(pointer.Y - (ClientHeight() - kHotSpotFromBottom), screen.Top,
                               std::max(screen.Top, screen.Bottom() - outerHeight));
    MoveTo(left, top);
    ShowModal();
}
