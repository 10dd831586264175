#pragma once

#include <map>
#include <memory>
#include <utility>

class TIECGlobalVariable;
class TIECGlobalVariables;
struct TGlobalVariableProperties;

// The variables of fixed groups that a build looked up by direct address
// while no declaration of the group named them yet. Each is made once and
// held here, outside its group (which it still names as its own), so that
// the build answers the address and leaves the document as it found it.
class TUnnamedVariables {
public:
    TUnnamedVariables();
    ~TUnnamedVariables();
    TUnnamedVariables(const TUnnamedVariables &) = delete;
    TUnnamedVariables &operator=(const TUnnamedVariables &) = delete;

    // The one made for that number (0-based offset) of the group, or nullptr.
    TIECGlobalVariable *Find(const TIECGlobalVariables &group, int offset) const;
    TIECGlobalVariable *Add(TIECGlobalVariables &group, const TGlobalVariableProperties &properties);

private:
    std::map<std::pair<const TIECGlobalVariables *, int>, std::unique_ptr<TIECGlobalVariable>> FVariables;
};
