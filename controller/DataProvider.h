#ifndef NORVCLI_CONTROLLER_DATAPROVIDER_H
#define NORVCLI_CONTROLLER_DATAPROVIDER_H

// A firmware transport. A controller holds a list of them and hands each request to the first
// one that supports the request's kind.

class DpParams;

class DataProvider {
public:
    virtual int execute(DpParams* params) = 0;
    virtual bool supports(int kind) = 0;
    virtual ~DataProvider() {}
};

#endif
