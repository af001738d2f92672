// A printer that records what the printouts send it: pages of lines (with the position each
// line started at) and points, the orientation and font, and whether the document ended. A
// platform around it answers the set-up dialog from a script.
#pragma once

#include "printing/print_target.h"
#include "printing/printer_setup.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::testing {

struct RecordedLine {
    int x, y;
    std::string text;
};

struct RecordedPage {
    std::vector<RecordedLine> lines;
    std::vector<std::pair<int, int>> points;
};

class RecordingPrinter : public PrintTarget {
public:
    static constexpr int kLineHeight = 200;

    void PrintLine(std::string_view text) override {
        Page().lines.push_back({x_, y_, std::string(text)});
        x_ = 0;
        y_ += kLineHeight;
    }
    void SetCurrentX(int twips) override { x_ = twips; }
    void SetFontName(const std::string& name) override { font = name; }
    int Orientation() const override { return orientation; }
    void SetOrientation(int o) override { orientation = o; }
    void NewPage() override {
        Page();
        pages.emplace_back();
        x_ = y_ = 0;
    }
    void EndDoc() override {
        // A new page just before the end gives no sheet.
        if (!pages.empty() && pages.back().lines.empty() && pages.back().points.empty()) pages.pop_back();
        ++endDocs;
    }
    void SetDrawWidth(int width) override { drawWidth = width; }
    void PSet(int x, int y) override {
        if (failAfterPoints >= 0 && static_cast<int>(Page().points.size()) >= failAfterPoints)
            throw std::runtime_error("printer failure");
        Page().points.push_back({x, y});
        x_ = x;
        y_ = y;
    }

    // The text lines of every page, in order.
    std::vector<std::string> AllText() const {
        std::vector<std::string> out;
        for (const auto& p : pages)
            for (const auto& l : p.lines) out.push_back(l.text);
        return out;
    }

    std::vector<RecordedPage> pages;
    int orientation = kLandscape;
    std::string font;
    int drawWidth = 1;
    int endDocs = 0;
    int failAfterPoints = -1;

private:
    RecordedPage& Page() {
        if (pages.empty()) pages.emplace_back();
        return pages.back();
    }
    int x_ = 0, y_ = 0;
};

class RecordingPlatform : public PrinterPlatform {
public:
    RecordingPlatform() { previous_ = SetPrinterPlatform(this); }
    ~RecordingPlatform() override { SetPrinterPlatform(previous_); }
    int PrinterCount() override { return printers; }
    SetupAnswer ShowSetupDialog() override {
        ++dialogs;
        if (!failure.empty()) throw std::runtime_error(failure);
        return answer;
    }
    PrintTarget& Printer() override { return printer; }

    RecordingPrinter printer;
    int printers = 1;
    int dialogs = 0;
    SetupAnswer answer = SetupAnswer::Accepted;
    std::string failure;

private:
    PrinterPlatform* previous_;
};

}  // namespace lumora::testing
