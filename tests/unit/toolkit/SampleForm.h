#pragma once

#include "resources/Picture.h"
#include "toolkit/FormDefinition.h"
#include "toolkit/TApplication.h"
#include "toolkit/TEdit.h"
#include "toolkit/headless/HeadlessBackend.h"

#include <string>
#include <vector>

// A headless backend that also writes each error box into a log, so a test sees the box in order
// with the handler calls around it.
class LoggingBackend : public HeadlessBackend {
  public:
    std::vector<std::string>* Log = nullptr;
    // The next this many error boxes fail to show (throw) instead.
    int FailingBoxes = 0;

    void ShowErrorBox(const std::string& caption, const std::string& text) override;
};

// A small window with one control of each kind. The mouse handlers of the form, Outer, Inner and
// Swatch, the slider's OnChange and the timer write one line each into Log:
//   "Inner.down L 12,12 +SD"  (button, point in the control, shift flags S A C L R M D)
//   "Inner.move 3,4 +L"  "Inner.click"  "Inner.up L 12,12"  "Slider.change 42"  "Ticker.tick"
//
// Layout, client 320 x 240 (positions in the parent):
//   Outer       panel (8, 8, 160, 100): raised outer and lowered inner bevel, silver
//     Inner       panel (10, 10, 60, 40)
//     NestedEdit  edit (80, 10, 60, 21)
//     Overflow    shape (100, 80, 30, 40), reaching past Outer's bottom edge
//   Swatch      shape (180, 8, 60, 40), maroon brush, hint "Current colour"
//   HexLabel    label (190, 20, 40, 14), no hint, created after Swatch and lying over it
//   Preview     image (150, 60, 40, 40), created after Outer and partly under it; its picture is
//               transparent magenta in columns 0..29 and opaque blue in 30..39
//   Slider      scroll bar (8, 120, 330, 17), 0..255, SmallChange 1, LargeChange 10, reaching past
//               the form's right edge
//   Entry       edit (8, 150, 100, 21)
//   Ticker      timer, 100 ms, off
// Tab order: Entry (0), Slider (1), Outer (2, holding NestedEdit).
class SampleForm : public TForm {
  public:
    explicit SampleForm(TApplication& application) : TForm(application, "SampleForm") {}

    TPanel* Outer = nullptr;
    TPanel* Inner = nullptr;
    TEdit* NestedEdit = nullptr;
    TShape* Overflow = nullptr;
    TShape* Swatch = nullptr;
    TLabel* HexLabel = nullptr;
    TImage* Preview = nullptr;
    TScrollBar* Slider = nullptr;
    TEdit* Entry = nullptr;
    TTimer* Ticker = nullptr;

    std::vector<std::string> Log;
    // A handler whose log line starts with FailOn throws EToolkitError(FailMessage) after logging.
    std::string FailOn;
    std::string FailMessage = "Boom";
    // Where the last mouse-up arrived, in the receiving control's coordinates.
    TPoint LastUp;

  protected:
    void LoadDefinition() override;

  private:
    void HandleDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void HandleUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void HandleMove(TObject* sender, TShiftState shift, int x, int y);
    void HandleClick(TObject* sender);
    void SliderChange(TObject* sender);
    void TickerTick(TObject* sender);
    void Record(const std::string& line);

    ::Picture maskedPicture_;
};

// A headless application with the sample form created through CreateForm at `dpi`, its title
// "Tincturo" and the backend logging error boxes into the form's log.
struct SampleApp {
    explicit SampleApp(double dpi = 96.0);

    LoggingBackend backend;
    TApplication app{backend};
    SampleForm* form = nullptr;

    HeadlessWindow& Window() { return backend.WindowOf(*form); }
};
