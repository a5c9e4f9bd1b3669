#ifndef NORVCLI_TESTS_UNIT_PRINTERCAPTURE_H
#define NORVCLI_TESTS_UNIT_PRINTERCAPTURE_H

// Sends what the process-wide printer prints into an output log of a fresh directory, with the
// screen off, and puts the printer back as it was when the test ends.

#include <string>

#include "CtPrint.h"
#include "support/CliRun.h"

class PrinterCapture {
public:
    PrinterCapture()
        : printer_(CtPrint::getInstance()), savedMode_(printer_->getMode()), savedPageLines_(printer_->getPageLines()),
          savedName_(printer_->getLogFileName()), dir_(clitest::makeTempDir("print")), path_(dir_ + "/out.log") {
        printer_->setMode(CtPrint::MODE_OUTPUT_LOG);
        printer_->setPageLines(0);
        printer_->setLogFileName(string(path_.c_str()));
    }
    ~PrinterCapture() {
        printer_->setMode(savedMode_);
        printer_->setPageLines(savedPageLines_);
        printer_->setLogFileName(savedName_);
    }
    std::string text() const { return clitest::readFile(path_); }
    const std::string& dir() const { return dir_; }

private:
    CtPrint* printer_;
    unsigned char savedMode_;
    unsigned char savedPageLines_;
    string savedName_;
    std::string dir_;
    std::string path_;
};

#endif
