/*
 * Keeps the social state in memory and copies two parts of it, the message list and the
 * ever-logged-in flag, to the engine's store. The first getInstance() reads both back; after that
 * the list in memory leads, and addLMsg and delLMsg each rewrite the stored text from it as a
 * whole. An answer from the host goes through parseMsg, which checks each element and passes it to
 * addLMsg, the step that refuses duplicates and unstorable fields. Picture names are checked
 * before they become part of a path.
 */
#include "FaceBookUtil.h"

#include "AnswerUtil.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Store.h"

namespace {

// Returns the pointer by reference, so getInstance() and destroyInstance() change the same static
// variable.
FaceBookUtil*& instanceSlot() {
    static FaceBookUtil* instance = nullptr;
    return instance;
}

}   // namespace

FaceBookUtil* FaceBookUtil::getInstance() {
    FaceBookUtil*& instance = instanceSlot();
    if (!instance) {
        instance = new FaceBookUtil();
        instance->loadMsg();
        // Sets the field directly: the setter would write the value just read straight back to the
        // store.
        instance->faceBookEverLogin = engine::Store::instance().getBoolForKey(EVER_LOGIN_KEY, false);
    }
    return instance;
}

// Pointers handed out earlier dangle after this call, so callers must fetch the instance again.
void FaceBookUtil::destroyInstance() {
    FaceBookUtil*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

FaceBookUtil::~FaceBookUtil() = default;

void FaceBookUtil::setFaceBookEverLogin(bool everLogin) {
    faceBookEverLogin = everLogin;
    engine::Store::instance().setBoolForKey(EVER_LOGIN_KEY, everLogin);
}

bool FaceBookUtil::IsFbNeedToAutoLogin() { return !getIsFbLogin() && getFaceBookEverLogin(); }

// Appends to msgList without clearing it, so it belongs on a fresh instance; a second call would
// list every stored message twice.
void FaceBookUtil::loadMsg() {
    std::string text = engine::Store::instance().getStringForKey(MESSAGES_KEY, "");
    if (!text.empty()) parseMsgCountInfoString(text);
}

void FaceBookUtil::saveStringMsg() {
    std::string text = getMsgCountInfoString();
    engine::logDebug("FaceBookUtil::saveStringMsg-----strMsg is %s", text.c_str());
    engine::Store::instance().setStringForKey(MESSAGES_KEY, text);
}

// Text that does not open, or an answer without a list, leaves the messages as they were. Each
// accepted element is stored at once by addLMsg, so earlier ones stay when a later one is skipped.
void FaceBookUtil::parseMsg(const std::string& text) {
    rapidjson::Document doc;
    if (!AnswerUtil::open(doc, text, "FaceBookUtil::parseMsg 0")) return;
    const rapidjson::Value* list = AnswerUtil::array(AnswerUtil::payload(doc), "list");
    if (!list) return;
    for (const rapidjson::Value& element : list->GetArray()) {
        const char* action = AnswerUtil::string(&element, "action");
        const char* uid = AnswerUtil::string(&element, "uid");
        const char* uname = AnswerUtil::string(&element, "uname");
        if (!action || !uid || !uname) continue;
        const char* rid = AnswerUtil::string(&element, "rid");
        if (!rid) {
            engine::logWarning("FaceBookUtil::parseMsg-- a message without a request id is skipped");
            continue;
        }
        const char* heart = AnswerUtil::string(&element, "heart");
        engine::RefPtr<MsgInfo> message(new MsgInfo(uid, uname, action, heart ? heart : "", rid));
        message->release();   // the RefPtr's reference is the only one
        addLMsg(message.get());
    }
}

bool FaceBookUtil::addLMsg(MsgInfo* message) {
    if (!message) return false;
    for (const auto& listed : msgList)
        if (listed->rid == message->rid) return false;
    // The five fields are joined without escaping. A name "A|B" in "7|12|A|B|ask|;" would read
    // back as name "A", action "B" and heart "ask".
    for (const std::string* field :
         {&message->rid, &message->uid, &message->uname, &message->action, &message->heart}) {
        if (!isStorableField(*field)) {
            engine::logWarning("FaceBookUtil::addLMsg-- message %s not stored: a field holds '|' or ';'",
                               message->rid.c_str());
            return false;
        }
    }
    msgList.emplace_back(message);
    saveStringMsg();
    return true;
}

// Saves even when no message has this id; the stored text is then rewritten with the same records.
void FaceBookUtil::delLMsg(const std::string& requestId) {
    MsgInfoVector kept;
    for (auto& message : msgList)
        if (message->rid != requestId) kept.push_back(message);
    msgList.swap(kept);
    saveStringMsg();
}

std::string FaceBookUtil::getMsgCountInfoString() {
    std::string text;
    for (const auto& m : msgList)
        text += m->rid + "|" + m->uid + "|" + m->uname + "|" + m->action + "|" + m->heart + ";";
    return text;
}

// Cuts at ";" first, then at "|". "7|12|Ann|ask|;" gives one record with id 7, user 12, name Ann,
// action ask and an empty heart; the last record may lack its ";".
void FaceBookUtil::parseMsgCountInfoString(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string record = text.substr(start, end - start);
        start = end + 1;

        std::string fields[5];
        size_t count = 0, from = 0;
        while (count < 5) {
            size_t bar = record.find('|', from);
            fields[count++] = record.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        // The inner loop fills at least one field, even for an empty record, so count - 1 is a
        // valid index. A short record repeats its last field: "7|12|Ann" gets "Ann" as action and
        // heart too.
        for (size_t i = count; i < 5; ++i) fields[i] = fields[count - 1];
        // The id comes first in the record but last in the constructor.
        engine::RefPtr<MsgInfo> message(new MsgInfo(fields[1], fields[2], fields[3], fields[4], fields[0]));
        message->release();
        msgList.push_back(message);
    }
}

bool FaceBookUtil::setUserPic(engine::Sprite* sprite, const std::string& fileName) {
    if (!sprite) return false;
    if (!isPlainFileName(fileName)) {
        engine::logWarning("FaceBookUtil::setUserPic-- refused picture name %s: not a plain file name",
                           fileName.c_str());
        return false;
    }
    std::string path = engine::FileUtils::instance().getWritablePath() + fileName;
    engine::logDebug("path:%s", path.c_str());
    if (!engine::FileUtils::instance().isFileExist(path)) return false;
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(path);
    if (!texture) return false;
    sprite->setTexture(texture);
    return true;
}

bool FaceBookUtil::isStorableField(const std::string& field) { return field.find_first_of("|;") == std::string::npos; }

// The explicit length 3 makes the NUL part of the searched set; without it the string would end
// before the NUL. ".." is refused anywhere in the name, so "a..b.png" fails too.
bool FaceBookUtil::isPlainFileName(const std::string& name) {
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}
