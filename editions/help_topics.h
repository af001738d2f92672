// The help topics of the program: every number that a window, a menu item, a palette category,
// a ladder cell or a message box's Help button opens in the help. Each topic is a section
// id="topic-N" of a help page (help/*.html); topic 0 is the contents page.
//
// This table is the only place that numbers them. A window names its topic with SetHelpTopic
// (platform/qt/help_window.h), a block dialog in its BlockFrameSpec, core code by the name;
// `lumora-help-topics` prints the table for the help checker (scripts/check_help.py), which
// fails when a topic has no section.
#pragma once

#include <string_view>

namespace lumora {

enum class HelpTopic : int {
    Contents = 0,
    MainWindow = 10,
    Firmware = 15,
    HourMeters = 21,
    Palette = 30,
    Inputs = 40,
    Outputs = 50,
    AuxiliaryRelays = 60,
    Timers = 70,
    Counters = 80,
    TimeSwitches = 90,
    CompareCounters = 100,
    AnalogBlocks = 110,
    AnalogScaling = 115,
    SoftText = 119,
    ZKeys = 130,
    Find = 140,
    Comments = 150,
    SimulateWithPC = 250,
    SimulateWithDevice = 260,
    DeviceSimulator = 270,
    Transfer = 280,
    CommPort = 290,
    Printing = 310,
    Parameters = 320,
    PrintFooter = 330,
    MardunLadder = 360,
    DeviceUtilities = 370,
    ModelSelection = 390,
    SelectLanguage = 400,
    WhatsNew = 410,
    About = 420,
    ErrorList = 460,
};

constexpr int TopicNumber(HelpTopic topic) { return static_cast<int>(topic); }

struct HelpTopicRow {
    HelpTopic topic;
    std::string_view name;  // the enumerator's name
};

// Every topic but the contents, in number order.
inline constexpr HelpTopicRow kHelpTopics[] = {
    {HelpTopic::MainWindow, "MainWindow"},
    {HelpTopic::Firmware, "Firmware"},
    {HelpTopic::HourMeters, "HourMeters"},
    {HelpTopic::Palette, "Palette"},
    {HelpTopic::Inputs, "Inputs"},
    {HelpTopic::Outputs, "Outputs"},
    {HelpTopic::AuxiliaryRelays, "AuxiliaryRelays"},
    {HelpTopic::Timers, "Timers"},
    {HelpTopic::Counters, "Counters"},
    {HelpTopic::TimeSwitches, "TimeSwitches"},
    {HelpTopic::CompareCounters, "CompareCounters"},
    {HelpTopic::AnalogBlocks, "AnalogBlocks"},
    {HelpTopic::AnalogScaling, "AnalogScaling"},
    {HelpTopic::SoftText, "SoftText"},
    {HelpTopic::ZKeys, "ZKeys"},
    {HelpTopic::Find, "Find"},
    {HelpTopic::Comments, "Comments"},
    {HelpTopic::SimulateWithPC, "SimulateWithPC"},
    {HelpTopic::SimulateWithDevice, "SimulateWithDevice"},
    {HelpTopic::DeviceSimulator, "DeviceSimulator"},
    {HelpTopic::Transfer, "Transfer"},
    {HelpTopic::CommPort, "CommPort"},
    {HelpTopic::Printing, "Printing"},
    {HelpTopic::Parameters, "Parameters"},
    {HelpTopic::PrintFooter, "PrintFooter"},
    {HelpTopic::MardunLadder, "MardunLadder"},
    {HelpTopic::DeviceUtilities, "DeviceUtilities"},
    {HelpTopic::ModelSelection, "ModelSelection"},
    {HelpTopic::SelectLanguage, "SelectLanguage"},
    {HelpTopic::WhatsNew, "WhatsNew"},
    {HelpTopic::About, "About"},
    {HelpTopic::ErrorList, "ErrorList"},
};

// The row of a topic; nullptr for the contents or a number the table does not hold.
constexpr const HelpTopicRow* FindHelpTopic(int number) {
    for (const HelpTopicRow& row : kHelpTopics)
        if (TopicNumber(row.topic) == number) return &row;
    return nullptr;
}

}  // namespace lumora
