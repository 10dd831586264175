/*
 * Converts the message once, so what() returns bytes the exception owns.
 */
#include "platform/K7Exception.h"

K7Exception::K7Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
