// Screen-file text straight to a node tree, without the file lookup or the cache (fuzzing).
#pragma once

#include <string>

namespace engine {

class Node;

// The tree (autoreleased), or null with `error` set; nothing is logged for the text itself.
Node* buildScreenFromText(const std::string& text, std::string& error);

}   // namespace engine
