#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

// The code area of a ladder editor: copies the editor's picture in one
// piece (with what follows a drag on top) and reports its size.
class TLadderArea : public QWidget {
    Q_OBJECT

public:
    TLadderArea(const QImage &picture, std::function<void()> resized, QWidget *parent = nullptr);

    // Drawn over the picture: what follows the pointer while dragging.
    std::function<void(QPainter &)> Overlay;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const QImage &FPicture;
    std::function<void()> FResized;
};
