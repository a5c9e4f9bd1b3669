#ifndef NORVCLI_PARSERS_ADAPTER_PHYPCICONNECTORPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_PHYPCICONNECTORPARSERS_H

// -PhySetLinkSpeed -phyM S -aN
// -PhyInfo -phyM -aN
// -PciSetLinkSpeed S -aN
// -AdpGetConnectorMode -ConnectorN[,N...]|-ConnectorAll -aN
// -AdpSetConnectorMode -Internal|-External|-Auto -ConnectorN[,N...]|-ConnectorAll -aN
//
// The PHY, speed and connector numbers are one byte each in the firmware requests: a typed number
// that does not fit fails the parse rather than being cut into another, valid, number.

#include "frontend/Parser.h"

class PhySetLinkSpeedParser : public Parser {
public:
    explicit PhySetLinkSpeedParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new PhySetLinkSpeedParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onPhy(TokenList* tokens, unsigned char position);

    uint8_t phy;
    uint8_t speed;
};

class PhyInfoParser : public Parser {
public:
    explicit PhyInfoParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new PhyInfoParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onPhy(TokenList* tokens, unsigned char position);

    uint8_t phy;
};

class PciLinkSpeedParser : public Parser {
public:
    explicit PciLinkSpeedParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new PciLinkSpeedParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);

    uint8_t speed;
};

class MuxModeParser : public Parser {
public:
    explicit MuxModeParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new MuxModeParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onConnectorList(TokenList* tokens, unsigned char position);
    int onAllConnectors(TokenList* tokens, unsigned char position);
    int onMode(TokenList* tokens, unsigned char position);

    uint16_t mode; // the token of -Internal, -External or -Auto; 0 for the get command
    ArrayList<unsigned char> connectors;
};

#endif
