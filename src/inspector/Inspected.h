#pragma once

// The kinds of object the inspector has a page for. The project tree knows
// its nodes' objects by kind, not by class, and tells the inspector both.
enum class TInspectedKind {
    None,
    Pou,
    Device,
    Task,
    Controller,
    Comm,
    Screen,
    ScreenWidget,
    DataType,
    DataTypeMember,
    Devices,
    Recipes,
    RecipeFrame,
    FramesetContainer,
    AccessPathFrame,
    Graph,
    GraphItem,
    OPC,
    OPCGroup,
    OPCItem,
    NetLocal,
    NetRemote,
};

// An object of the project with its kind; none is the empty page. A port
// (Comm) is inspected with the device that owns it as Owner.
struct TInspected {
    TInspectedKind Kind = TInspectedKind::None;
    void *Object = nullptr;
    void *Owner = nullptr;

    bool IsNone() const { return Object == nullptr; }
    template <typename T> T &As() const { return *static_cast<T *>(Object); }
    template <typename T> T &OwnerAs() const { return *static_cast<T *>(Owner); }
};
