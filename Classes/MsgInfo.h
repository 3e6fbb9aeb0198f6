// One social message the host delivered: a friend asking for lives or sending hearts. The
// request id is its identity.
#pragma once

#include <string>
#include <utility>

#include "engine/Base.h"

class MsgInfo : public engine::Ref {
public:
    MsgInfo(std::string uid, std::string uname, std::string action, std::string heart, std::string rid)
        : uid(std::move(uid)), uname(std::move(uname)), action(std::move(action)),
          heart(std::move(heart)), rid(std::move(rid)) {}

    std::string uid;      // sender id
    std::string uname;    // sender name
    std::string action;
    std::string heart;    // hearts, as the host wrote them
    std::string rid;      // request id
};
