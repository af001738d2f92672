// The timing pictures of the timer modes (ImageList1 of the timer dialog), drawn by our own
// painting code: the TRIGGER, RESET and OUTPUT lines of a mode over time, with the preset
// spans marked "t", "ton" and "toff".
#pragma once

#include "blocks/timer_rules.h"

#include <QString>
#include <QWidget>

namespace lumora {

// imgTimingDiag: shows the picture of its key, stretched to its size.
class TimingDiagramView : public QWidget {
    Q_OBJECT
public:
    explicit TimingDiagramView(QWidget* parent = nullptr);
    void setPictureKey(const QString& key);
    QString pictureKey() const { return key_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
};

}  // namespace lumora
