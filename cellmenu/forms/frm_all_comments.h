// frmAllComments: the Comments window (View > Comments). One tab per element kind, a grid of
// the kind's elements with their comments, an edit box laid over the current comment cell.
// It edits working copies and stores them on Apply, or on OK after a change.
#pragma once

#include "cellmenu/all_comments.h"

#include <QDialog>
#include <QLineEdit>

#include <cstdint>

class QPushButton;
class QTabBar;
class QTableWidget;

namespace lumora {

// txtComment: refuses "," and "&" (those already in the cell's comment stay); Enter and Tab
// move to the next row.
class CommentEditBox : public QLineEdit {
    Q_OBJECT

public:
    explicit CommentEditBox(QWidget* parent = nullptr);
    // Shows the comment of the cell the box is laid over.
    void setCellText(const QString& text);
    const QString& cellText() const { return cellText_; }

signals:
    void nextRow();
    void typed();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString cellText_;
};

class frmAllComments : public QDialog {
    Q_OBJECT

public:
    explicit frmAllComments(QWidget* parent = nullptr);

    // Creates the window, loads it and shows it modally; the caller waits until it closes.
    static void ShowModal(QWidget* owner);

    // Form_Load: captions, tabs of the fitted modules and the model, working copies, first tab.
    void Load();
    // Fills the grid with the tab at position index (from 1).
    void ShowComment(int index);

    QTabBar* tabComments = nullptr;
    QTableWidget* grdComment = nullptr;
    CommentEditBox* txtComment = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* CancelButton = nullptr;

    int16_t intSelectedTab = 1;
    int16_t intShownTab = 1;

    // The key of the tab at a position (from 1); empty outside.
    QString TabKey(int index) const;
    const CommentBuffers& buffers() const { return buffers_; }

private:
    void SaveGridComments(int index);
    void EnableApply(bool flag);

    void tabComments_Click();
    void grdComment_EnterCell();
    void grdComment_LeaveCell(int row, int column);
    void grdComment_Scroll();
    void txtComment_Change();
    void txtComment_NextRow();
    void ApplyButton_Click();
    void OKButton_Click();

    CommentBuffers buffers_;
    bool filling_ = false;  // the grid is being rebuilt: its cell changes store nothing
};

}  // namespace lumora
