// Shared steps of the printing window tests and the benchmark: the running program with the
// ladder window, palette, error list and printing registered; a full 250-rung program that
// uses every kind of element and block; the text and pages of a written PDF.
#pragma once

#include "model/program_model.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

namespace lumora::testing {

inline void SetDigitCells(uint8_t* cells, const char* digits) {
    for (int i = 0; digits[i]; ++i) cells[i] = static_cast<uint8_t>(digits[i] - '0');
}

// Every rung used: contacts of every kind, wires, and a coil; blocks with parameters, element,
// block and rung comments, and the project texts.
inline void FillFullProgram(bool mardun) {
    const int16_t contactKinds[] = {kKindInputI,   kKindInputJ,   kKindOutputQ, kKindRelayM,     kKindTimerT,
                                    kKindCounterC, kKindCompareP, kKindAnalogA, kKindTimeSwitch, kKindKeyZ};
    for (int r = 0; r < kRungCount; ++r) {
        int16_t* c = &gintLadderCells[r * kRungCells];
        const int16_t kind = contactKinds[r % 10];
        const int count = kind == kKindInputI || kind == kKindInputJ  ? 8
                          : kind == kKindOutputQ || kind == kKindKeyZ ? 4
                          : kind == kKindAnalogA                      ? 12
                          : kind == kKindRelayM                       ? 64
                                                                      : 16;
        c[0] = static_cast<int16_t>(r % 3 == 0 ? kind + kInvertedOffset : kind);
        if (kind == kKindTimeSwitch && r % 3 == 0) c[0] = kKindTimeSwitchNC;
        c[1] = static_cast<int16_t>(kNumberBase + r % count);
        c[2] = static_cast<int16_t>(128 + kWireLeft + kWireRight);
        c[3] = kKindInputI;
        c[4] = static_cast<int16_t>(kNumberBase + (r + 1) % 8);
        c[5] = kJoiningLink;
        c[6] = kEmptyCell;
        c[7] = kEmptyCell;
        c[8] = kJoiningLink;
        const int16_t coils[] = {kKindOutputQ, kKindRelayM, kKindTimerT, kKindCounterC, kKindTextX};
        const int16_t coil = coils[r % 5];
        c[9] = r % 7 == 0 ? kCoilSet : r % 7 == 1 ? kCoilReset : kCoilContactor;
        if (coil == kKindTimerT || coil == kKindCounterC) c[9] = kCoilTrigger;
        if (coil == kKindCounterC) c[9] = kCoilCount;
        c[10] = coil;
        c[11] = static_cast<int16_t>(kNumberBase + r % (coil == kKindOutputQ ? 4 : 16));
        gstrRungComments[r] = "Rung " + std::to_string(r + 1) + " comment";
    }
    if (!mardun) {
        gintLadderCells[CellIndex(249, 10)] = kKindHourMeterH;
        gintLadderCells[CellIndex(249, 11)] = kNumberBase;
        gintLadderCells[CellIndex(249, 9)] = kCoilEnable;
        gstrHourMeterComments[0] = "Pump running hours";
        SetDigitCells(gbytHourMeterParams[0] + 1, "01000");
    }
    for (int i = 0; i < 8; ++i) gstrInputComments[i] = "Input I" + std::to_string(i + 1);
    for (int i = 0; i < 4; ++i) gstrOutputComments[i] = "Output Q" + std::to_string(i + 1);
    for (int i = 0; i < 16; ++i) {
        gstrTimerComments[i] = "Timer T" + std::to_string(i + 1);
        gstrCounterComments[i] = "Counter C" + std::to_string(i + 1);
        uint8_t* t = gbytTimerParams[i];
        t[1] = static_cast<uint8_t>((i % 3) | ((i % 2) << 4));
        t[2] = static_cast<uint8_t>(i % (mardun ? 13 : 14));
        SetDigitCells(t + 3, "0125");
        SetDigitCells(t + 7, "0230");
        SetDigitCells(gbytCounterParams[i] + 1, "00100");
        gbytTimeSwitchParams[i][1] = 1;
        gbytTimeSwitchParams[i][2] = 5;
        gbytTimeSwitchParams[i][3] = 8;
        gbytTimeSwitchParams[i][5] = 17;
        gbytTimeSwitchParams[i][6] = 30;
    }
    gstrClockComments[0] = "Working days";
    gstrMarkerComments[3] = "Motor latch";
    const char* message = "TANK LEVEL  ";
    for (int i = 0; i < 12; ++i) gbytSoftText[0][i] = static_cast<uint8_t>(message[i]);
    for (int i = 12; i < kSoftTextCells; ++i) gbytSoftText[0][i] = 32;
    gstrSoftTextComments[0] = "Level message";
    gstrProjectInfo[0] = "Water plant";
    gstrProjectInfo[1] = "R. Engineer";
    gstrProjectInfo[2] = "3.1";
    gstrProjectInfo[3] = "Q. Manager";
    gstrProjectInfo[4] = "26/12/2026";
}

// The text of a PDF as pdftotext reads it ("" when the tool fails).
inline QString PdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether the first page of a PDF is wider than it is high (pdfinfo's page size).
inline bool PdfLandscape(const QString& path) {
    QProcess p;
    p.start("pdfinfo", {path});
    if (!p.waitForFinished(60000)) return false;
    const QRegularExpression size("Page size:\\s+([0-9.]+) x ([0-9.]+)");
    const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
}

// A text without any blank, so that the spacing pdftotext guesses from the glyph positions
// does not matter when a page's text is looked for.
inline QString Squeezed(QString text) {
    text.remove(QRegularExpression("\\s"));
    return text;
}

// The pages of a PDF as PNG pictures under <build>/printing-pages/<name>-N.png; their count.
inline int PdfPages(const QString& path, const QString& name, int resolution = 60) {
    const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/printing-pages";
    QDir().mkpath(dir);
    for (const QString& old : QDir(dir).entryList({name + "-*.png"})) QFile::remove(dir + "/" + old);
    QFile::remove(dir + "/" + name + ".pdf");
    QFile::copy(path, dir + "/" + name + ".pdf");
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", QString::number(resolution), path, dir + "/" + name});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return 0;
    return static_cast<int>(QDir(dir).entryList({name + "-*.png"}).size());
}

}  // namespace lumora::testing
