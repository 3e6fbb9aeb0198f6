// One social message the host delivered: a friend asking for lives or sending hearts. The
// request id is its identity.
#pragma once

#include <string>
#include <utility>

#include "engine/Base.h"

class MsgInfo : public engine::Ref {
public:
    MsgInfo(std::string senderId, std::string senderName, std::string what, std::string hearts, std::string requestId)
        : uid(std::move(senderId)), uname(std::move(senderName)), action(std::move(what)), heart(std::move(hearts)),
          rid(std::move(requestId)) {}

    std::string uid;     // sender id
    std::string uname;   // sender name
    std::string action;
    std::string heart;   // hearts, as the host wrote them
    std::string rid;     // request id
};
