/*
 * Turns the host's JSON text into a document and hands out typed pointers into it. A callback goes
 * through open or parse first, then payload, then the typed getters, which share one null-tolerant
 * lookup. The pointers refer into the Document, so they are valid only while it lives and is not
 * parsed again.
 */
#include "AnswerUtil.h"

#include <rapidjson/error/en.h>

#include "engine/Platform.h"

bool AnswerUtil::parse(rapidjson::Document& doc, const std::string& text) {
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        engine::logWarning("GetParseError %s\n", rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    return true;
}

bool AnswerUtil::open(rapidjson::Document& doc, const std::string& text, const char* emptyLine) {
    if (text.empty()) {
        if (emptyLine) engine::logDebug("%s", emptyLine);
        return false;
    }
    return parse(doc, text);
}

namespace {

const rapidjson::Value* member(const rapidjson::Value* object, const char* name) {
    // Null is accepted as input, so lookups can be chained without a test between them: a missing
    // payload simply makes the next getter fail too.
    if (!object || !object->IsObject()) return nullptr;
    auto it = object->FindMember(name);
    return it == object->MemberEnd() ? nullptr : &it->value;
}

}   // namespace

const rapidjson::Value* AnswerUtil::object(const rapidjson::Value* object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsObject() ? value : nullptr;
}

const rapidjson::Value* AnswerUtil::payload(const rapidjson::Document& doc) {
    return object(&doc, "calling_method_params");
}

const rapidjson::Value* AnswerUtil::array(const rapidjson::Value* object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsArray() ? value : nullptr;
}

const char* AnswerUtil::string(const rapidjson::Value* object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsString() ? value->GetString() : nullptr;
}

bool AnswerUtil::integer(const rapidjson::Value* object, const char* name, int& out) {
    const rapidjson::Value* value = member(object, name);
    // IsInt holds only for whole numbers that fit an int: 3000000000 and 3.0 are both refused here
    // rather than narrowed.
    if (!value || !value->IsInt()) return false;
    out = value->GetInt();
    return true;
}
