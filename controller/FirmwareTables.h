#ifndef NORVCLI_CONTROLLER_FIRMWARETABLES_H
#define NORVCLI_CONTROLLER_FIRMWARETABLES_H

// The data direction and transfer length that belong to each firmware opcode. The caller of a
// command names the opcode and its buffer; the frame's direction flags and length come from here.

#include <stdint.h>

// Direction flags of a frame: bit 0 always, bits 3-4 the data transfer.
const uint16_t kDirNone = 0x0001;
const uint16_t kDirToController = 0x0009;
const uint16_t kDirFromController = 0x0011;
const uint16_t kDirBoth = 0x0019;

// The length an opcode outside a length table gets.
const uint32_t kUnknownLength = 0xFFFF;

// Firmware management commands (DCMD).
uint16_t dcmdDirectionFlags(uint32_t opcode);
uint32_t dcmdDataLength(uint32_t opcode, uint32_t requestedLength);

// Private firmware management commands.
uint16_t dcmdPrivateDirectionFlags(uint32_t opcode);
uint32_t dcmdPrivateDataLength(uint32_t opcode, uint32_t requestedLength);

// Requests addressed to the kernel driver itself (opcodes 0xF0xxxxxx).
uint16_t driverDirectionFlags(uint32_t opcode);
uint32_t driverDataLength(uint32_t opcode);

#endif
