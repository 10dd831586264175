/*
 * Creates the queues and the tag list of one controller and stays attached to it as its online
 * status for as long as the session lives.
 */
#include "comm/online/OnlineSession.h"

#include "comm/supervision/ControllerCommTaskList.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/Tags.h"
#include "comm/supervision/VariablesToWrite.h"
#include "project/controller/Controller.h"

TOnlineSession::TOnlineSession(TController &controller)
    : FController(controller), FForcedTags(std::make_unique<TForcedTags>()),
      FVariablesToWrite(std::make_unique<TVariablesToWrite>()),
      FCommTaskList(std::make_unique<TControllerCommTaskList>()), FTags(std::make_unique<TTags>()),
      FInspected(controller)
{
    FForcedTags->Controller = &controller;
    FVariablesToWrite->Controller = &controller;
    controller.SetOnlineStatus(this);
}

TOnlineSession::~TOnlineSession()
{
    FController.SetOnlineStatus(nullptr);
}

void TOnlineSession::ClearTags()
{
    // The old list is destroyed here, so a reference taken from Tags() earlier must not be used
    // afterwards.
    FTags = std::make_unique<TTags>();
}
