// One social-network user: id, name and the file name of a downloaded picture in the writable
// directory.
#pragma once

#include <string>
#include <utility>

#include "engine/Base.h"

class UserInfo : public engine::Ref {
public:
    UserInfo() = default;
    UserInfo(std::string userId, std::string userName, std::string picturePath)
        : userId(std::move(userId)), userName(std::move(userName)),
          picturePath(std::move(picturePath)), filled(true) {}

    std::string userId;
    std::string userName;
    std::string picturePath;
    std::string extra;       // unused, kept empty
    bool filled = false;
};
