#pragma once

#include "resources/ProgramIcon.h"
#include "toolkit/FormDefinition.h"

#include <string>

// The title strip both windows draw themselves: the program icon (dragged to move the window),
// a title, the copyright line and an "x" that closes the window.
namespace TitleStrip {
inline constexpr TColor kColor = 0x00996633; // #336699
inline const TFont kTitleFont{"Arial Narrow", -13, true, clBlack};
inline const TFont kCopyrightFont{"Tahoma", -9, false, clWhite};
inline const TFont kCloseFont{"Verdana", -11, false, clAqua};
} // namespace TitleStrip

// What differs between the windows' strips.
struct TitleStripTexts {
    std::string title;
    TRect titleBounds;
    std::string copyright;
    int copyrightWidth;
};

// The strip's controls as defined, for the handlers a window adds of its own.
template <class Form> struct TitleStripControls {
    using Definition = FormDefinition<Form>;
    typename Definition::template Control<TPanel> strip;
    typename Definition::template Control<TLabel> title;
    typename Definition::template Control<TLabel> copyright;
    typename Definition::template Control<TLabel> close;
};

// Defines Panel4 (the strip) in the window's `main` panel, with Image1 (the icon), Label7 (the
// title), Label6 (the copyright line) and Label8 ("x"), all bound to the window's own handlers.
template <class Form>
TitleStripControls<Form> DefineTitleStrip(FormDefinition<Form>& d, const TitleStripTexts& texts) {
    using enum TBevelCut;
    auto strip = d.Add(&Form::Panel4, "Panel4", &Form::main)
                     .Bounds(4, 3, 178, 41)
                     .Bevels(bvLowered, bvLowered)
                     .Color(TitleStrip::kColor);
    auto icon = d.Add(&Form::Image1, "Image1", &Form::Panel4)
                    .Bounds(7, 4, 32, 32)
                    .OnMouseMove(&Form::Image1MouseMove);
    icon->Center = true;
    icon.Meaning(TAccessRole::Image, "Tincturo", "Click here to drag Tincturo");
    icon->SetPicture(&ProgramIcon(), true);
    auto copyright = d.Add(&Form::Label6, "Label6", &Form::Panel4)
                         .Bounds(48, 22, texts.copyrightWidth, 11)
                         .Caption(texts.copyright)
                         .Font(TitleStrip::kCopyrightFont);
    const TRect& t = texts.titleBounds;
    auto title = d.Add(&Form::Label7, "Label7", &Form::Panel4)
                     .Bounds(t.Left, t.Top, t.Width, t.Height)
                     .Caption(texts.title)
                     .Font(TitleStrip::kTitleFont);
    auto close = d.Add(&Form::Label8, "Label8", &Form::Panel4)
                     .Bounds(166, 2, 6, 11)
                     .Caption("x")
                     .Color(TitleStrip::kColor)
                     .Font(TitleStrip::kCloseFont)
                     .OnClick(&Form::Label8Click);
    close->AutoSize = false;
    close.Meaning(TAccessRole::PushButton, "Close");
    return {strip, title, copyright, close};
}
