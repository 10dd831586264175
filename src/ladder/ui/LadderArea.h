#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// The code area of a ladder editor: copies the editor's picture in one
// piece and reports its size. Nothing is drawn here.
class TLadderArea : public QWidget {
    Q_OBJECT

public:
    TLadderArea(const QImage &picture, std::function<void()> resized, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const QImage &FPicture;
    std::function<void()> FResized;
};
