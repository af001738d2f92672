#include "link/comm_settings.h"

namespace lumora {

bool gblnEthernet = false;
int32_t gintPortSelection = 0;
int32_t glngEthernetPort = 502;
std::string gstrIpAddress;
uint8_t gbytModbusId = 254;
uint8_t gbytBaudIndex = 0;
std::string gstrBaudRate = "9600";
uint8_t gbytParityIndex = 0;
std::string gstrParity = "None";
uint8_t gbytStopIndex = 0;
std::string gstrStopBits = "1";
int16_t gintCommAbort[2] = {0, 0};

}  // namespace lumora
