#pragma once

#include <QByteArray>

class IControllerHost;
class QRecursiveMutex;
class TIECReference;
class TPOU;
class TTag;

// What the watch list needs of the online supervision: registering and
// releasing the tags of its variables, the locks windows hold, and queuing
// a value to write. The online engine implements it; without it the list
// holds no tags.
class IWatchTags {
public:
    virtual ~IWatchTags() = default;

    virtual bool IsOnline(IControllerHost *controller) const = 0;
    // The controller's tag of the variable; nullptr when it is not supervised.
    virtual TTag *AddTag(IControllerHost *controller, const TIECReference *reference) = 0;
    // The tag of a POU's own variable, read where the online views inspect
    // the POU; nullptr when it is not supervised or was placed by no build.
    virtual TTag *AddLocalTag(IControllerHost *controller, const TPOU &pou, const TIECReference *reference) = 0;
    virtual void DeleteTag(IControllerHost *controller, TTag *tag) = 0;
    virtual void BeginUpdate(IControllerHost *controller) = 0;
    virtual void EndUpdate(IControllerHost *controller) = 0;
    // The lock held while a batch of tags is registered.
    virtual QRecursiveMutex *GetSemaphore(IControllerHost *controller) = 0;
    // The lock held while tag values are read.
    virtual QRecursiveMutex *PaintLock(IControllerHost *controller) = 0;
    // Queues the bytes for writing as element 0 of the tag; false when
    // they do not fit or the controller is not supervised.
    virtual bool MarkTagToWrite(IControllerHost *controller, TTag *tag, const QByteArray &value) = 0;
    // The variable is about to be deleted: no tag, queued value or force of
    // the controller may point at it any longer.
    virtual void ForgetVariable(IControllerHost *controller, const TIECReference *variable) = 0;
    // The POU is about to be deleted: no force or inspected instance of the
    // controller may name it any longer.
    virtual void ForgetPou(IControllerHost *controller, const TPOU *pou) = 0;
};
