// The controller's security key: create, change, verify, apply, escrow and destroy it, switch to
// external key management, and read and set its key id. Every block that carries a key or a pass
// phrase is wiped before it is released, whatever the firmware answered.
#include "controller/Opcodes.h"
#include "raid/adapter/AdapterDataTgo.h"

#include "controller/Controller.h"

#include <string.h>

namespace {

// Key block of the set request.
namespace keyblock {
enum : uint32_t {
    Size = 364,
    Key = 0x000,
    KeyWidth = 36,
    Passphrase = 0x024,
    PassphraseWidth = 72,
    KeyId = 0x06C,
    KeyIdWidth = 256
};
}
// The verify, apply and escrow requests carry one text from byte 0.
const uint32_t kKeyRecordSize = 104;
const uint32_t kKeyIdSize = 256;
// The key id is read and set for the controller itself, not for a drive.
const uint32_t kControllerItself = 0xFFFF;

void wipe(uint8_t* buffer, uint32_t size) {
    volatile uint8_t* bytes = buffer;
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

// Copies TEXT into its field; false when it does not fit. A text that fills the field exactly
// goes without its terminator only where ENDLESS allows it (the key id).
bool putText(uint8_t* record, uint32_t offset, uint32_t width, const string& text, bool endless = false) {
    uint32_t length = static_cast<uint32_t>(text.length());
    if (length > width || (length == width && !endless))
        return false;
    if (length)
        memcpy(record + offset, text.c_str(), length);
    return true;
}

int sendKeyRecord(Controller* controller, uint32_t opcode, uint32_t mode, const string* key) {
    uint8_t record[kKeyRecordSize] = {};
    if (key && !putText(record, 0, kKeyRecordSize, *key))
        return -1;
    int status = sendDcmd(controller, opcode, mode, record, sizeof record);
    wipe(record, sizeof record);
    return status;
}

int readText(Controller* controller, uint32_t opcode, uint32_t mbox0, string& out) {
    uint8_t answer[kKeyIdSize + 1] = {};
    int status = sendDcmd(controller, opcode, mbox0, answer, kKeyIdSize);
    if (status == 0) {
        // A text of the field's full width arrives without a terminator; the extra byte ends it.
        out = reinterpret_cast<const char*>(answer);
    }
    wipe(answer, sizeof answer);
    return status;
}

} // namespace

int AdapterDataTgo::setSecurityKey(const string& key, const string& passphrase, const string& keyId, uint32_t mode) {
    uint8_t block[keyblock::Size] = {};
    int status = -1;
    if (putText(block, keyblock::Key, keyblock::KeyWidth, key) &&
        putText(block, keyblock::Passphrase, keyblock::PassphraseWidth, passphrase) &&
        putText(block, keyblock::KeyId, keyblock::KeyIdWidth, keyId, true))
        status = sendDcmd(getController(), opcode::SetKey, mode & 0xFF, block, sizeof block);
    wipe(block, sizeof block);
    return status;
}

int AdapterDataTgo::setKeyManagementMode(uint32_t mode) {
    uint8_t block[keyblock::Size] = {};
    return sendDcmd(getController(), opcode::SetKey, mode & 0xFF, block, sizeof block);
}

int AdapterDataTgo::verifySecurityKey(const string& key, uint32_t mode) {
    return sendKeyRecord(getController(), opcode::VerifyKey, mode & 0xFF, &key);
}

int AdapterDataTgo::applySecurityKey(const string& key) {
    return sendKeyRecord(getController(), opcode::ApplyKey, 0, &key);
}

int AdapterDataTgo::applySecurityKeyExternal() { return sendKeyRecord(getController(), opcode::ApplyKey, 0, nullptr); }

int AdapterDataTgo::setEscrowKey(const string& key) {
    return sendKeyRecord(getController(), opcode::EscrowKey, 0, &key);
}

int AdapterDataTgo::destroySecurityKey() { return sendDcmd(getController(), opcode::DestroyKey, 0, nullptr, 0); }

int AdapterDataTgo::getSecurityKeyId(string& out) {
    return readText(getController(), opcode::GetKeyId, kControllerItself, out);
}

int AdapterDataTgo::setSecurityKeyId(const string& value) {
    uint8_t block[kKeyIdSize] = {};
    if (!putText(block, 0, kKeyIdSize, value, true))
        return -1;
    return sendDcmd(getController(), opcode::SetKeyId, kControllerItself, block, sizeof block);
}

int AdapterDataTgo::getSecurityKeyText(string& out) { return readText(getController(), opcode::KeyText, 0, out); }
