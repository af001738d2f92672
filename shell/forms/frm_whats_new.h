// frmWhatsNew: the What's New window of the Telvik build, a fixed comparison of the two device
// series in two columns of nineteen rows, with a scroll bar when the window is lower than its
// content.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QScrollBar;
class QToolButton;

namespace lumora {

class frmWhatsNew : public QDialog {
    Q_OBJECT

public:
    explicit frmWhatsNew(QWidget* parent = nullptr);

    QFrame* content;
    QLabel* lblTitle;
    QLabel* lblMardunHeading;
    QLabel* lblTelvikHeading;
    QLabel* Label1[19];
    QLabel* Label2[19];
    QToolButton* markLeft[19];
    QToolButton* markRight[19];
    QScrollBar* VScroll1;

    // Resize's steps (also on the first show).
    void LayoutScrollBar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace lumora
