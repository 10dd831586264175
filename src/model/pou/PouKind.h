#pragma once

// What a POU is; documents and the build use the ordinals.
enum TPOUKind { kinFunction, kinFunctionBlock, kinProgram, kinApplication };

// Who made the POU; every POU of an application is the user's.
enum TPOUOwner { ownSystem, ownUser };
