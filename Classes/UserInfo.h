// One social-network user: id, name and the file name of a downloaded picture in the writable
// directory.
#pragma once

#include <string>
#include <utility>

#include "engine/Base.h"

class UserInfo : public engine::Ref {
public:
    UserInfo() = default;
    UserInfo(std::string id, std::string name, std::string picture)
        : userId(std::move(id)), userName(std::move(name)), picturePath(std::move(picture)), filled(true) {}

    std::string userId;
    std::string userName;
    std::string picturePath;
    std::string extra;   // unused, kept empty
    bool filled = false;
};
