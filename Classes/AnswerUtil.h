// Reading the host's answers: the whole incoming text of the bridge, whose payload is the object
// under "calling_method_params". Every member is checked for its type before it is read, so a
// member of the wrong type is the same as an absent one and nothing is read through an assertion.
#pragma once

#include <rapidjson/document.h>

#include <string>

class AnswerUtil {
public:
    // Parses `text` into `doc` (iteratively: deep nesting cannot exhaust the stack). A parse error
    // logs "GetParseError %s" and gives false.
    static bool parse(rapidjson::Document& doc, const std::string& text);
    // The opening every answer callback shares: an empty `text` logs `emptyLine` (at debug; null:
    // nothing) and gives false; otherwise parse.
    static bool open(rapidjson::Document& doc, const std::string& text, const char* emptyLine);
    // The object member `name` of `object`, null when `object` is null or not an object, or the
    // member is absent or not an object.
    static const rapidjson::Value* object(const rapidjson::Value* object, const char* name);
    // The payload of a parsed answer: the object "calling_method_params" of the root object.
    static const rapidjson::Value* payload(const rapidjson::Document& doc);
    // The array member `name`, null unless it is one.
    static const rapidjson::Value* array(const rapidjson::Value* object, const char* name);
    // A string member, or null.
    static const char* string(const rapidjson::Value* object, const char* name);
    // An int member into `out`; false (and `out` untouched) unless it is an int.
    static bool integer(const rapidjson::Value* object, const char* name, int& out);
};
