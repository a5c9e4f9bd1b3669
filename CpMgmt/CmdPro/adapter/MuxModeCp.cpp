// -AdpGetConnectorMode / -AdpSetConnectorMode: the mode (internal, external, automatic) of the
// controller's switchable connectors. New modes are written together once every one is set, and
// take effect after a reboot.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

class MuxModeCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override { return command.getCommandId() == TOKEN_MUXGETMODE; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<MuxModeCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_MUXGETMODE, TOKEN_MUXSETMODE}); }
    static const char* modeName(uint8_t mode);
};

namespace {

CpRegistration<MuxModeCp> gMuxModeCpRegistration;

const unsigned int MSG_GET_FAILED = 0x3600e, MSG_MODE = 0x3600f, MSG_SET_DONE = 0x36010, MSG_SET_FAILED = 0x36011,
                   MSG_ADAPTER_OPERATION_FAILED = 0x36012, MSG_CONNECTOR_COUNT = 0x36015, MSG_NO_CONNECTOR = 0x36036,
                   MSG_NO_SUCH_CONNECTOR = 0x37326;

// The firmware's mode values, by the option that names them; one table for both directions.
struct Mode {
    uint16_t token;
    uint8_t value;
    const char* name;
};
const Mode kModes[] = {
    {TOKEN_MUXINTERNAL, 1, "Internal"},
    {TOKEN_MUXEXTERNAL, 2, "External"},
    {TOKEN_MUXAUTO, 3, "Auto"},
};

// The connectors the command names, in its order: every one for -ConnectorAll.
uint8_t selectedCount(const MuxModeParsedObject* po, uint8_t connectors) {
    return po->getConnectorAt(0) == MuxModeParsedObject::kAllConnectors ? connectors : po->getConnectorCount();
}
uint8_t selectedAt(const MuxModeParsedObject* po, uint8_t index) {
    return po->getConnectorAt(0) == MuxModeParsedObject::kAllConnectors ? index : po->getConnectorAt(index);
}

// The model refuses a connector beyond the controller's count without asking the firmware.
void nameMissingConnector(uint8_t adapter, uint8_t connector, uint8_t connectors) {
    if (connector >= connectors)
        CtMessage::print(MSG_NO_SUCH_CONNECTOR, connector, adapter, connectors);
}

} // namespace

const char* MuxModeCp::modeName(uint8_t mode) {
    for (const Mode& m : kModes)
        if (m.value == mode)
            return m.name;
    return "Unknown";
}

int MuxModeCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    MuxModeParsedObject* po = dynamic_cast<MuxModeParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "MuxModeParsedObject");
        return -1;
    }
    Adapter* element = adapterOf(context, adapter);
    if (!element)
        return -1;
    uint8_t connectors = 0;
    int status = element->getMuxConnectorCount(&connectors);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_OPERATION_FAILED, adapter);
        return status;
    }
    if (connectors == 0) {
        CtMessage::print(MSG_NO_CONNECTOR, adapter);
        return -1;
    }
    CtMessage::print(MSG_CONNECTOR_COUNT, adapter, connectors);
    const uint8_t selected = selectedCount(po, connectors);
    if (po->getCommandId() == TOKEN_MUXGETMODE) {
        // A connector whose mode cannot be read is named in its place; the connectors after it
        // are still shown, and the command ends with the first such failure.
        WalkFailure failure;
        for (uint8_t i = 0; i < selected; ++i) {
            const uint8_t connector = selectedAt(po, i);
            uint8_t mode = 0;
            status = element->getMuxConnectorMode(&mode, connector);
            if (status != 0) {
                nameMissingConnector(adapter, connector, connectors);
                CtMessage::print(MSG_GET_FAILED, adapter);
                failure.first(refusalStatus(status));
                continue;
            }
            CtMessage::print(MSG_MODE, adapter, connector, modeName(mode));
        }
        return failure.result();
    }
    if (po->getCommandId() != TOKEN_MUXSETMODE)
        return 0;
    status = element->loadMuxConnectorModes();
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_OPERATION_FAILED, adapter);
        return status;
    }
    uint8_t value = 0;
    for (const Mode& m : kModes)
        if (m.token == po->getMode())
            value = m.value;
    for (uint8_t i = 0; i < selected; ++i) {
        status = element->setMuxConnectorMode(value, selectedAt(po, i));
        if (status != 0) {
            nameMissingConnector(adapter, selectedAt(po, i), connectors);
            // The modes already marked stay unsaved.
            CtMessage::print(MSG_SET_FAILED, adapter);
            return status;
        }
    }
    status = element->saveMuxConnectorModes();
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_OPERATION_FAILED, adapter);
        return status;
    }
    CtMessage::print(MSG_SET_DONE, adapter);
    CtMessage::print(MSG_REBOOT);
    return 0;
}
