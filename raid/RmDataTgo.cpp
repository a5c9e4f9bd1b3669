/*
 * Builds the adapter element around a fresh AdapterDataTgo through the element factory, and resets
 * or releases the controller's TgoData list cache.
 */
#include "RmDataTgo.h"

#include "Adapter.h"
#include "AdapterDataTgo.h"
#include "TgoData.h"

RmDataTgo::~RmDataTgo() { TgoData::release(getController()); }

RmData* RmDataTgo::create(Controller* controller) { return new RmDataTgo(controller); }

int RmDataTgo::getAdapter(Adapter** out) {
    AdapterDataTgo* data = new AdapterDataTgo(getController(), nullptr);
    if (!data)
        return -1;
    RaidElement* element =
        RaidElementFactory::getInstance()->create(kElementAdapter, data, getController());
    Adapter* adapter = dynamic_cast<Adapter*>(element);
    if (!adapter) {
        delete element;
        // A made element owns the data and frees it with itself; the data is deleted separately
        // only when the factory made nothing.
        if (!element)
            delete data;
        return -1;
    }
    *out = adapter;
    return 0;
}

int RmDataTgo::resetPdCache() {
    TgoData* lists = TgoData::getInstance(getController());
    // No cache instance for the controller still counts as success.
    if (lists)
        lists->reset();
    return 0;
}
