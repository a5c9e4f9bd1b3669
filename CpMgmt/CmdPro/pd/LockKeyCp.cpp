// The security key commands: CREATESECURITYKEY, CHANGESECURITYKEY and VERIFYSECURITYKEY
// (LockKeyCp), DESTROYSECURITYKEY and DELETESECURITYKEY (DestroyLockKeyCp), GETKEYID and
// SETKEYID (AdpPdKeyIDSetGetCp). Keys, pass phrases and old keys are never printed: every message
// below names the adapter, never the text typed, and the processor wipes its copies.
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/KeyRules.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/EnclSlotId.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectBases.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

namespace {

enum : unsigned int {
    MsgKeyIdShown = 0x31f05,
    MsgKeyIdReadFailed = 0x31f06,
    MsgKeyIdSet = 0x31f07,
    MsgKeyIdSetFailed = 0x31f08,
    MsgDriveKeyId = 0x33508,
    MsgDriveKeyIdFailed = 0x33509,
    MsgKeyPresent = 0x36102,
    MsgKeyIdTooLong = 0x36104,
    MsgDone = 0x36105,
    MsgKeyRules = 0x36106,
    MsgNoKeyToDestroy = 0x3610c,
    MsgDestroyFailed = 0x3610e,
    MsgDestroyed = 0x3610f,
    MsgFailed = 0x36113,
    MsgVerified = 0x36115,
    MsgVerifyFailed = 0x36116,
    MsgSecureVdsPresent = 0x36118,
    MsgNoExternalKeyManagement = 0x3611d,
    MsgNoKeyAgent = 0x3611f,
};

const char* const kInvalidInput = "Invalid input\n";
// On controllers of this OEM the pass phrase is the key and the destroy word is DELETE.
const int32_t kOemPassphraseWording = 2;
const int kMinKeyLength = 8, kMaxKeyLength = 32, kMaxKeyIdLength = 256;
// Verify and apply records hold a text and its terminator in 104 bytes.
const int kMaxKeyRecordText = 103;
const uint8_t kAgentBoot = 0x01, kAgentKeyManagementClient = 0x10;
const uint8_t kBindingExternal = 4;
const uint32_t kModeCreate = 0, kModeChange = 4, kModeExternalCreate = 16, kModeExternalChange = 20;
const int kStatusSecureVdsPresent = 75;

// The OEM id decides whether the typed secret is a key or a pass phrase that is itself the key: one
// that cannot be read decides nothing. It is named and the read's status is the result.
int oemIdOf(Adapter* adapter, uint8_t number, int32_t* oemId) {
    *oemId = 1;
    int status = adapter->getOemId(oemId);
    if (status != 0)
        CtMessage::print(MSG_ADAPTER_GET_FAILED, number);
    return status;
}

// QUERY's answer in *ANSWER. One the firmware did not give decides nothing: it is named and its
// status is the result.
int ask(Adapter* adapter, int (Adapter::*query)(uint8_t*), uint8_t number, uint8_t* answer) {
    *answer = 0;
    int status = (adapter->*query)(answer);
    if (status != 0)
        CtMessage::print(MSG_ADAPTER_GET_FAILED, number);
    return status;
}

// 0 when the controller encrypts; otherwise what stands in the way has been printed.
int needEncryption(Adapter* adapter, uint8_t number) {
    uint8_t supported = 0;
    int status = ask(adapter, &Adapter::isEncryptionSupported, number, &supported);
    if (status != 0)
        return status;
    if (!supported) {
        CtMessage::print(MSG_ENCRYPTION_DISABLED, number);
        return -1;
    }
    return 0;
}

// The line of a key operation that went through: the reboot it needs, when it needs one. Where
// that cannot be read the operation is still said to be done, and the failed read named after it.
int sayDone(Adapter* adapter, uint8_t number) {
    uint8_t reboot = 0;
    int status = adapter->isRebootRequired(&reboot);
    if (status == 0 && reboot == 1)
        CtMessage::print(MSG_REBOOT);
    else
        CtMessage::print(MsgDone, number);
    if (status != 0)
        CtMessage::print(MSG_ADAPTER_GET_FAILED, number);
    return status;
}

// A copy of a secret that is wiped when it goes. Built by braces from a getter's answer, the
// member takes that answer itself: no unwiped temporary is left behind.
struct Secret {
    ~Secret() { wipeSecret(value); }
    string value;
};

} // namespace

int checkKeyRules(const string& text, const char* name) {
    int length = text.length();
    bool digit = false, lower = false, upper = false, special = false;
    for (int i = 0; i < length; ++i) {
        // Taken as a signed byte, so that bytes above 127 fall below every class.
        signed char c = static_cast<signed char>(text.c_str()[i]);
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
            special = true;
    }
    if (length < kMinKeyLength || length > kMaxKeyLength || !(digit && lower && upper && special)) {
        CtMessage::print(MsgKeyRules, name);
        return 0;
    }
    return 1;
}

class LockKeyCp : public CommandProcessor {
public:
    ~LockKeyCp() override {
        wipeSecret(key_);
        wipeSecret(passphrase_);
    }
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new LockKeyCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() {
        return newCodeList({TOKEN_CHANGESECURITYKEY, TOKEN_CREATESECURITYKEY, TOKEN_VERIFYSECURITYKEY});
    }

private:
    int readKeys(LockKeyParsedObject* command, int32_t oemId);
    int createKey() { return adapter_->setSecurityKey(key_, passphrase_, keyId_, kModeCreate); }
    int verifyKey() { return adapter_->verifySecurityKey(key_, 0); }
    int changeKey(uint8_t number, LockKeyParsedObject* command);
    int useExternalKeyManagement(uint8_t number, LockKeyParsedObject* command);

    string key_;
    Adapter* adapter_ = nullptr;
    string passphrase_;
    string keyId_;
};

class DestroyLockKeyCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new DestroyLockKeyCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_DESTROYSECURITYKEY}); }
};

class AdpPdKeyIDSetGetCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override { return command.getCommandId() == TOKEN_GET_KEYID; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new AdpPdKeyIDSetGetCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_GET_KEYID, TOKEN_SET_KEYID}); }

private:
    int showDriveKeyIds(CpController* context, uint8_t number, RaidManager* manager, ArrayList<EnclSlotId*>* drives);
};

namespace {
CpRegistration<LockKeyCp> gLockKeyCpRegistration;
CpRegistration<DestroyLockKeyCp> gDestroyLockKeyCpRegistration;
CpRegistration<AdpPdKeyIDSetGetCp> gAdpPdKeyIDSetGetCpRegistration;
} // namespace

int LockKeyCp::process(CpController* context, ParsedObject* parsed) {
    LockKeyParsedObject* command = dynamic_cast<LockKeyParsedObject*>(parsed);
    const uint8_t number = adapterNumberOf(context);
    if (!command)
        return -1;
    // The model as the command context has just refreshed it: refreshed again, a read that failed
    // the first time would pass unseen behind the second.
    adapter_ = adapterOf(context, number);
    if (!adapter_)
        return -1;
    const uint16_t code = command->getCommandId();
    int32_t oemId = 1;
    int status = oemIdOf(adapter_, number, &oemId);
    if (status != 0)
        return status;
    const bool passphraseWording = oemId == kOemPassphraseWording;
    Secret passphrase{command->getPassphrase()};
    Secret securityKey{command->getSecurityKey()};
    const bool hasKey = securityKey.value.length() > 0, hasPassphrase = passphrase.value.length() > 0;
    if ((code == TOKEN_CREATESECURITYKEY && hasPassphrase && !hasKey && !passphraseWording) ||
        (hasKey && passphraseWording) ||
        (code == TOKEN_CHANGESECURITYKEY && command->oldIsPassphrase && !passphraseWording) ||
        (code == TOKEN_CHANGESECURITYKEY && passphraseWording && !command->oldIsPassphrase && !hasPassphrase &&
         !command->useEkms)) {
        CtMessage::print(MSG_TEXT, kInvalidInput);
        return -1;
    }
    status = needEncryption(adapter_, number);
    if (status != 0)
        return status;
    uint8_t assigned = 0;
    status = ask(adapter_, &Adapter::isSecurityKeyAssigned, number, &assigned);
    if (status != 0)
        return status;
    if (code == TOKEN_CREATESECURITYKEY && assigned == 1) {
        CtMessage::print(MsgKeyPresent);
        return -1;
    }
    if (code != TOKEN_CREATESECURITYKEY && assigned != 1) {
        CtMessage::print(MSG_NO_SECURITY_KEY);
        return -1;
    }
    wipeSecret(key_);
    key_ = passphraseWording ? passphrase.value : securityKey.value;
    if (code != TOKEN_VERIFYSECURITYKEY && command->useEkms)
        return useExternalKeyManagement(number, command);
    if (code == TOKEN_VERIFYSECURITYKEY) {
        // The verify record holds 103 characters; a longer text is refused rather than cut,
        // which could verify a key that was not typed.
        if (key_.length() > kMaxKeyRecordText) {
            CtMessage::print(MSG_TEXT, kInvalidInput);
            return -1;
        }
        status = verifyKey();
        CtMessage::print(status != 0 ? MsgVerifyFailed : MsgVerified, number);
        return status;
    }
    if (readKeys(command, oemId) != 0)
        return -1;
    status = code == TOKEN_CREATESECURITYKEY ? createKey() : changeKey(number, command);
    CtMessage::print(status != 0 ? MsgFailed : MsgDone, number);
    return status;
}

int LockKeyCp::readKeys(LockKeyParsedObject* command, int32_t oemId) {
    keyId_ = command->getKeyId();
    if (keyId_.length() > kMaxKeyIdLength) {
        CtMessage::print(MsgKeyIdTooLong);
        return -1;
    }
    if (!checkKeyRules(key_, "Security Key"))
        return -1;
    if (oemId != kOemPassphraseWording) {
        wipeSecret(passphrase_);
        Secret typed{command->getPassphrase()};
        passphrase_ = typed.value;
        if (passphrase_.length() > 0 && !checkKeyRules(passphrase_, "Passphrase"))
            return -1;
    }
    if (command->getCommandId() == TOKEN_CHANGESECURITYKEY) {
        Secret oldKey{command->getOldSecurityKey()};
        if (oldKey.value.length() > kMaxKeyRecordText) {
            CtMessage::print(MSG_TEXT, kInvalidInput);
            return -1;
        }
    }
    return 0;
}

int LockKeyCp::changeKey(uint8_t number, LockKeyParsedObject* command) {
    Secret oldKey{command->getOldSecurityKey()};
    // The binding decides whether the old key is sent: without it nothing is changed.
    uint8_t binding = 0;
    int status = ask(adapter_, &Adapter::getLockKeyBinding, number, &binding);
    if (status != 0)
        return status;
    status = adapter_->setSecurityKey(key_, passphrase_, keyId_, kModeChange);
    if (status != 0)
        return status;
    // A key held externally is applied by the key manager: the old key is not sent.
    return binding == kBindingExternal ? adapter_->applySecurityKeyExternal()
                                       : adapter_->applySecurityKey(oldKey.value);
}

int LockKeyCp::useExternalKeyManagement(uint8_t number, LockKeyParsedObject* command) {
    uint8_t supported = 0;
    int status = ask(adapter_, &Adapter::isExternalKeyManagementSupported, number, &supported);
    if (status != 0)
        return status;
    if (!supported) {
        CtMessage::print(MsgNoExternalKeyManagement);
        return -1;
    }
    uint8_t agents = 0;
    status = ask(adapter_, &Adapter::getKeyAgentFlags, number, &agents);
    if (status != 0)
        return status;
    if (!(agents & (kAgentBoot | kAgentKeyManagementClient))) {
        CtMessage::print(MsgNoKeyAgent);
        return -1;
    }
    Secret oldKey{command->getOldSecurityKey()};
    if (command->getCommandId() == TOKEN_CHANGESECURITYKEY && oldKey.value.length() > kMaxKeyRecordText) {
        CtMessage::print(MSG_TEXT, kInvalidInput);
        return -1;
    }
    if (command->getCommandId() == TOKEN_CREATESECURITYKEY) {
        status = adapter_->setKeyManagementMode(kModeExternalCreate);
    } else {
        // The binding decides whether the old key is sent: without it nothing is changed.
        uint8_t binding = 0;
        status = ask(adapter_, &Adapter::getLockKeyBinding, number, &binding);
        if (status != 0)
            return status;
        status = adapter_->setKeyManagementMode(kModeExternalChange);
        if (status == 0)
            status = binding == kBindingExternal ? adapter_->applySecurityKeyExternal()
                                                 : adapter_->applySecurityKey(oldKey.value);
    }
    if (status != 0) {
        CtMessage::print(MsgFailed, number);
        return status;
    }
    return sayDone(adapter_, number);
}

int DestroyLockKeyCp::process(CpController* context, ParsedObject* parsed) {
    DestroyLockKeyParsedObject* command = dynamic_cast<DestroyLockKeyParsedObject*>(parsed);
    const uint8_t number = adapterNumberOf(context);
    if (!command)
        return -1;
    Adapter* adapter = adapterOf(context, number);
    if (!adapter)
        return -1;
    int32_t oemId = 1;
    int status = oemIdOf(adapter, number, &oemId);
    if (status != 0)
        return status;
    const bool passphraseWording = oemId == kOemPassphraseWording;
    if ((command->typedAsDelete != 0) != passphraseWording) {
        CtMessage::print(MSG_TEXT, kInvalidInput);
        return -1;
    }
    status = needEncryption(adapter, number);
    if (status != 0)
        return status;
    uint8_t assigned = 0;
    status = ask(adapter, &Adapter::isSecurityKeyAssigned, number, &assigned);
    if (status != 0)
        return status;
    if (!assigned) {
        CtMessage::print(MsgNoKeyToDestroy);
        return -1;
    }
    if (command->force != 1) {
        CtMessage::print(MSG_USE_FORCE);
        return -1;
    }
    status = adapter->destroySecurityKey();
    if (status == 0)
        CtMessage::print(MsgDestroyed, number);
    else if (status == kStatusSecureVdsPresent)
        CtMessage::print(MsgSecureVdsPresent);
    else
        CtMessage::print(MsgDestroyFailed, number);
    return status;
}

int AdpPdKeyIDSetGetCp::process(CpController* context, ParsedObject* parsed) {
    AdPdKeyIDGetSetParsedObject* command = dynamic_cast<AdPdKeyIDGetSetParsedObject*>(parsed);
    const uint8_t number = adapterNumberOf(context);
    if (!command)
        return -1;
    RaidManager* manager = nullptr;
    Adapter* adapter = adapterOf(context, number, &manager);
    if (!adapter)
        return -1;
    int status = needEncryption(adapter, number);
    if (status != 0)
        return status;
    // A key id the firmware refuses to set or to show ends the command with 1, its own code for
    // that failure; the firmware's refusal is described after the failure line.
    if (command->getCommandId() == TOKEN_SET_KEYID) {
        string keyId = command->getKeyId();
        if (keyId.length() > kMaxKeyIdLength) {
            CtMessage::print(MsgKeyIdTooLong);
            return -1;
        }
        status = adapter->setSecurityKeyId(keyId);
        if (status != 0) {
            CtMessage::print(MsgKeyIdSetFailed, number);
            return describedFailure(-1);
        }
        CtMessage::print(MsgKeyIdSet, number);
        return 0;
    }
    if (command->getPhysDrvList())
        return showDriveKeyIds(context, number, manager, command->getPhysDrvList());
    string keyId;
    status = adapter->getSecurityKeyId(keyId);
    if (status != 0) {
        CtMessage::print(MsgKeyIdReadFailed, number);
        return describedFailure(-1);
    }
    CtMessage::print(MsgKeyIdShown, number, keyId.c_str());
    return 0;
}

int AdpPdKeyIDSetGetCp::showDriveKeyIds(CpController* context, uint8_t number, RaidManager* manager,
                                        ArrayList<EnclSlotId*>* drives) {
    // A drive whose key id cannot be read is named and the others are still shown; the command
    // ends with the first failure, 1 for an unread key id, its refusal described after the list.
    WalkFailure failure;
    for (unsigned int i = 0; i < drives->getCount(); ++i) {
        EnclSlotId* typed = drives->get(static_cast<unsigned char>(i));
        const uint8_t slot = typed->getSlot();
        uint16_t enclosure = 0;
        int status = 0;
        PhysicalDevice* drive = findTypedDrive(context, manager, number, typed, &enclosure, &status);
        if (!drive) {
            failure.first(status);
            return failure.describedResult();
        }
        string keyId;
        status = drive->getSecurityKeyId(keyId);
        if (status != 0) {
            CtMessage::print(MsgDriveKeyIdFailed, formatEnclosureId(enclosure), slot);
            failure.first(-1);
            continue;
        }
        CtMessage::print(MsgDriveKeyId, formatEnclosureId(enclosure), slot, keyId.c_str());
    }
    return failure.describedResult();
}
