#pragma once

class TIECReference;
class TPOU;
class TTag;

// Registers the supervision tags of the operands an editor shows; the
// online engine implements it for the POU in view.
class IVisibleTags {
public:
    virtual ~IVisibleTags() = default;
    // The tag of the variable; nullptr when the controller is not supervised.
    virtual TTag *AddTag(TIECReference *reference) = 0;
    // Whether the controller's last build placed the POU: only then does
    // it have values to show.
    virtual bool Built(const TPOU &pou) const = 0;
};
