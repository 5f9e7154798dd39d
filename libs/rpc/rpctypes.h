// The type names of RPC arguments and the text form of their values.
#pragma once

// The index of a type is its number; the names are in rpctypes.cpp in this order.
enum RpcType : int {
    RPC_UNKNOWN = 0,
    RPC_VOID,
    RPC_BOOL,
    RPC_STRING,
    RPC_DOUBLE,
    RPC_POS,
    RPC_FONT,
    RPC_PCT,
    RPC_OPTION,
    RPC_SEED,
    RPC_ANGLE,
    RPC_COLOR,
    RPC_INT,
};

constexpr int kRpcTypeCount = 13;

const char* RpcTypeName(RpcType type);
// The type whose name is exactly text, or -1.
int RpcFindType(const char* text);

// Value texts. A null text reads as "".
// True for exactly "true" or "True", else for a text that reads (strtol, base 0) as non-zero.
bool RpcReadBool(const char* text);
// strtol with base 0 (0x hexadecimal, leading-0 octal), clamped to the int range.
int RpcReadInt(const char* text);
// Decimal or 0x hexadecimal floating point, whatever locale the process runs in.
double RpcReadDouble(const char* text);

// Room for any text RpcFormatDouble writes, with its NUL.
constexpr int kRpcDoubleTextSize = 40;
// Hexadecimal floating point ("0x1.999999999999ap-4"), so the value survives the trip bit for bit and
// no locale can change the text. Returns the length written.
int RpcFormatDouble(double value, char* out);
// Room for any int in decimal with its sign and NUL.
constexpr int kRpcIntTextSize = 12;
int RpcFormatInt(int value, char* out);

// A copy of a name for the registries and call objects, freed with delete[]; null copies as "".
char* RpcCopyName(const char* name);
