/*
 * Adapts the project's supervision to the tag interface that the watch list works with, so that
 * the list needs no knowledge of sessions or links. It keeps no tags itself; its one piece of
 * state is a reference to the supervision.
 */
#pragma once

#include "comm/watch/WatchTags.h"

class TSupervisory;

// The watch list's tags, registered with the project's supervision.
class TSupervisoryWatchTags : public IWatchTags {
public:
    explicit TSupervisoryWatchTags(TSupervisory &supervisory) : FSupervisory(supervisory) {}

    bool IsOnline(IControllerHost *controller) const override;
    TTag *AddTag(IControllerHost *controller, const TIECReference *reference) override;
    TTag *AddLocalTag(IControllerHost *controller, const TPOU &pou, const TIECReference *reference) override;
    void DeleteTag(IControllerHost *controller, TTag *tag) override;
    void BeginUpdate(IControllerHost *controller) override;
    void EndUpdate(IControllerHost *controller) override;
    QRecursiveMutex *GetSemaphore(IControllerHost *controller) override;
    QRecursiveMutex *PaintLock(IControllerHost *controller) override;
    bool MarkTagToWrite(IControllerHost *controller, TTag *tag, const QByteArray &value) override;
    void ForgetVariable(IControllerHost *controller, const TIECReference *variable) override;
    void ForgetPou(IControllerHost *controller, const TPOU *pou) override;

private:
    // Held by reference and not owned: the supervision must outlive this object.
    TSupervisory &FSupervisory;
};
