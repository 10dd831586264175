#pragma once

// What the compiled call passes for an operand.
enum TParameterBuildType {
    pbtAddress,
    pbtLength,
    pbtAddressAndLength,
    pbtLengthAndAddress,
    pbtOtherElementLengthAndAddress
};
