// The printer as the printouts see it: text output by lines at a current position, a font
// name, the page orientation, new pages, the end of the document, and point plots. All
// positions are in twips (1440 to the inch) from the top-left corner of the printable area.
// The windows layer implements it over QPrinter and QPainter; tests record what is printed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace lumora {

inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;

// A failure of the printer itself (the job could not be started or written); Program In
// Short ends its document without a message for it.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrintTarget {
public:
    virtual ~PrintTarget() = default;

    // Prints the text at the current position and ends the line: the next line starts at the
    // left edge one line lower. A tab advances to the next tab stop; a line break inside the
    // text goes on at the left edge of the next line.
    virtual void PrintLine(std::string_view text) = 0;
    virtual void SetCurrentX(int twips) = 0;
    virtual void SetFontName(const std::string& name) = 0;
    virtual int Orientation() const = 0;
    virtual void SetOrientation(int orientation) = 0;
    // Closes the current page; the next output goes on a new page.
    virtual void NewPage() = 0;
    // Ends the document and releases it to the printer (or writes the file). A new page just
    // before the end gives no empty sheet.
    virtual void EndDoc() = 0;
    // Point plots: the pen width in printer pixels, then one black point; the current
    // position moves to the point.
    virtual void SetDrawWidth(int width) = 0;
    virtual void PSet(int x, int y) = 0;
};

}  // namespace lumora
