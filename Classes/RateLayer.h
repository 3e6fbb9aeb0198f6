// The rating prompt the board opens above the won dialog after levels 5, 10, 15 and 20. Yes hands
// the rating to the host and closes the prompt; no only closes it.
#pragma once

#include "BaseLayer.h"
#include "QuorvexUtil.h"

class RateLayer : public BaseLayer, public QuorvexUtil {
public:
    static constexpr const char* SCREEN_FILE = "csb/RateLayer.csb";
    static constexpr int Z_ORDER = 100;

    static RateLayer* create();
    bool init() override;
    void yesCallback(engine::Ref* sender, TouchType type);
};
