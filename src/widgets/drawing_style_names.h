#pragma once
// The role names of the drawing style's members: which entry of DrawingStyle's indexed
// tables (drawing_style.h) plays which part. Windows that know a member by its role use
// these names; the palette entries P0 to P59 are Colors[0] to Colors[59].
//
// Other names of the same things: the style set-up (compute_layout_metrics) is also
// called the UI style initialisation, applying the colour scheme is
// apply_graph_color_scheme, a scheme colour record is a ColorSet, and the work area is
// r6600::screen_area().

namespace style {

// --- Fonts (DrawingStyle::Fonts) ---
inline constexpr int FontValue = 0;
inline constexpr int FontNormal = 1;
inline constexpr int FontNormalBold = 2;
inline constexpr int FontSmall = 3;
inline constexpr int FontSmallBold = 4;
inline constexpr int FontLarge = 5;
inline constexpr int FontTiny = 6;
inline constexpr int FontMini = 7;
inline constexpr int FontLabel = 8;
inline constexpr int FontLabelBold = 9;
inline constexpr int FontTitle = 10;
inline constexpr int FontTitleBold = 11;
inline constexpr int FontBigValue = 12;    // the launcher icon text
inline constexpr int FontClock = 13;       // the large key font, large digits
inline constexpr int FontClockFit = 14;    // the key font, side-button font
inline constexpr int FontClockSmall = 15;  // the small key font, small side-button font

// Fonts by role.
inline constexpr int NormalTextFont = FontLabel;  // bitmap windows
inline constexpr int ClockFontLayout1 = FontLabelBold;
inline constexpr int KeyFont = FontClockFit;
inline constexpr int LargeKeyFont = FontClock;
inline constexpr int SmallKeyFont = FontClockSmall;
inline constexpr int SmallClockFont = FontTiny;
inline constexpr int InfoLabelFont = FontSmallBold;  // information page
inline constexpr int InfoValueFont = FontSmall;

// --- List cell metrics (DrawingStyle::CellMetrics) ---
inline constexpr int ListMarkerWidth = 0;      // the selection triangle of soft-key rows
inline constexpr int ListMarkColumnWidth = 1;  // the text indent of list and text cells
inline constexpr int ListRightMargin = 2;
inline constexpr int ListRowHeight = 3;
inline constexpr int ListScrollBarWidth = 4;

// --- Colours (DrawingStyle::Colors) ---
inline constexpr int DefaultTextColour = 0;
inline constexpr int MainScreenColour = 15;  // the skin's colours, in their order
inline constexpr int ClockTextColour = 16;   // the skin's "text color"
inline constexpr int KeyboardColour = 17;
inline constexpr int SoftKeyTextColour = 18;  // the skin's "keyboard text color"
inline constexpr int KeyboardBorderColour = 19;
inline constexpr int InfoTextColour = 0;

// --- Brushes (DrawingStyle::Brushes) ---
inline constexpr int InfoBackgroundBrush = 1;  // Colors[34]
inline constexpr int WhiteBrush = 4;           // Colors[1]
inline constexpr int BlackBrush = 5;           // Colors[0], the default text colour
inline constexpr int DefaultTextBrush = BlackBrush;
inline constexpr int BatteryFrameBrush = 10;  // Colors[11]
inline constexpr int BatteryGoodBrush = 11;   // Colors[12]
inline constexpr int BatteryMediumBrush = 12;
inline constexpr int BatteryLowBrush = 13;
inline constexpr int MainBackgroundBrush = 14;  // the main screen colour, button backgrounds
inline constexpr int KeyboardBrush = 15;        // soft-key panels, their labels
inline constexpr int ButtonFillBrush = 15;      // a disabled button without a face

// --- Pens (DrawingStyle::Pens) ---
inline constexpr int PenThickRed = 1;
inline constexpr int PenDialogFrame = 3;  // inside-frame, the pick and find dialogs
inline constexpr int PenBlackThin = 5;
inline constexpr int NullPen = 6;

// --- Graph brushes of palette colours (DrawingStyle::GraphBrushes) ---
inline constexpr int Palette30Brush = 6;
inline constexpr int Palette31Brush = 7;

}  // namespace style
