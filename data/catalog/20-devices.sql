-- Device profiles of the K7 line. CODE numbering: hundreds follow the
-- device class (1xx CPUs, 2xx racks, 3xx digital, 4xx analog, 5xx
-- temperature, 6xx communication, 7xx special, 8xx panels, 9xx supplies,
-- 10xx counters, 11xx CPUs with panel, 12xx expansions).
-- Codes 108, 109, 706, 410, 411 and 412 are where the codes 802..807 of
-- projects saved by early workbenches are read now; 802..807 are not used.
-- Supply and consumption columns are set in 30-power.sql.

INSERT INTO DEVICES (CODE, NAME, CLASS, SUBCLASS, MODEL, FEATURES, TYPE_BYTE, VAR_BYTE, IMAGE_INDEX, "ORDER", METADATA) VALUES
-- CPUs
(101, 'CPU 8 inputs 6 outputs, two serial ports', 1, 1, '7100.10', 'RS232 and RS485 ports; 8 digital inputs, 6 relay outputs, 2 analog inputs', 16, 1, 71, 1,
'comm_activity=slave
max_frames=100
power_supply=false
wdtEnable=true'),
(102, 'CPU 16 inputs 16 outputs, Ethernet', 1, 2, '7100.20', 'Ethernet and RS232 ports; 16 digital inputs, 16 transistor outputs', 16, 2, 71, 2,
'comm_activity=master
max_frames=200
flexible_frame=true
power_supply=false'),
(103, 'Chassis CPU, two serial ports', 1, 1, '8100.10', 'CPU for chassis controllers; RS232 and RS485 ports', 17, 1, 71, 1,
'comm_activity=slave
power_supply=false'),
(104, 'Chassis CPU, Ethernet', 1, 2, '8100.20', 'CPU for chassis controllers; Ethernet port; 24 V analog supply', 17, 2, 71, 2,
'comm_activity=master
power_supply=false'),
(105, 'Recognising CPU', 1, 1, '7300.10', 'CPU that reads the jumpers of its modules', 18, 1, 71, 1,
'power_supply=false'),
(106, 'Compact CPU with power supply', 1, 1, '7400.10', 'Compact CPU with built-in power supply; one serial port', 19, 1, 71, 1,
'power_supply=true'),
(107, 'Chassis CPU with counters and pulse outputs', 1, 1, '8100.30', 'CPU for chassis controllers; RS232 port; 8 inputs for counters and interrupts, 8 outputs for pulse trains', 17, 3, 71, 3,
'comm_activity=slave
power_supply=false
digital_schema=1
enable_counter=true
enable_interruption=true'),
(110, 'CPU 8 inputs 8 outputs with counters and pulse outputs', 1, 1, '7100.30', 'RS232 and RS485 ports; 8 inputs for counters and interrupts, 8 outputs for pulse trains', 16, 5, 71, 5,
'comm_activity=slave
max_frames=100
power_supply=false
digital_schema=1
enable_counter=true
enable_interruption=true'),
(108, 'CPU 8 inputs 6 outputs, two serial ports (2nd edition)', 1, 1, '7100.11', 'RS232 and RS485 ports', 16, 3, 71, 3,
'power_supply=false'),
(109, 'CPU 16 inputs 16 outputs, Ethernet (2nd edition)', 1, 2, '7100.21', 'Ethernet and RS232 ports', 16, 4, 71, 4,
'power_supply=false'),
-- Racks: the first I/O group's QUANTITY is the slot count.
(201, 'Rack 4 slots', 2, 0, '7200.04', 'Expansible rack', 32, 4, 72, 2, 'expansible=true'),
(202, 'Rack 8 slots', 2, 0, '7200.08', 'Expansible rack', 32, 8, 72, 3, 'expansible=true'),
(203, 'Rack 12 slots', 2, 0, '7200.12', 'Expansible rack', 32, 12, 72, 4, 'expansible=true'),
(204, 'Rack 2 slots', 2, 0, '7200.02', 'Rack that cannot be expanded', 32, 2, 72, 1, 'expansible=false'),
(211, 'Chassis 1 slot', 2, 0, '8200.01', 'Chassis for one module', 33, 1, 72, 1, 'expansible=true'),
(212, 'Chassis 2 slots', 2, 0, '8200.02', 'Expansible chassis', 33, 2, 72, 2, 'expansible=true'),
(213, 'Chassis 4 slots', 2, 0, '8200.04', 'Expansible chassis', 33, 4, 72, 3, 'expansible=true'),
(214, 'Chassis 8 slots', 2, 0, '8200.08', 'Expansible chassis', 33, 8, 72, 4, 'expansible=true'),
(215, 'Chassis 12 slots', 2, 0, '8200.12', 'Expansible chassis', 33, 12, 72, 5, 'expansible=true'),
(221, 'Base 16 positions', 2, 0, '7300.16', 'Base for recognised modules', 34, 16, 72, 1, 'expansible=false'),
(231, 'Compact rack 4 slots', 2, 0, '7400.04', 'Rack of the compact line', 35, 4, 72, 1, 'expansible=false'),
-- Digital modules
(301, 'Digital input 8 x 24 Vdc', 3, 3, '7010.08', '8 isolated inputs', 48, 1, 73, 1, 'hotswap=0'),
(302, 'Digital input 8 x 24 Vdc, fast', 3, 3, '7011.08', '8 isolated inputs, 1 ms filter', 48, 2, 73, 2, 'hotswap=1'),
(303, 'Digital output 8 x relay', 3, 4, '7020.08', '8 relay outputs', 49, 1, 73, 1, ''),
(304, 'Digital input 16 x 24 Vdc', 3, 3, '7010.16', '16 isolated inputs, exchangeable under power', 48, 3, 73, 3,
'hotswap=1
hasGroupJumper=1'),
(305, 'Digital I/O 16 + 16, double width', 3, 5, '7030.32', '16 inputs and 16 outputs in two slots', 50, 1, 73, 1,
'fixed_slots=2'),
(306, 'Multiplex 32 keys and 32 LEDs', 3, 8, '7040.32', 'Scans a key matrix and drives a LED matrix', 51, 1, 73, 1,
'multiplex=true
in0.enableScan=true
SUBCLASS_IS_SIGNIFICANT=1'),
(307, 'Digital input 8, fixed address', 3, 3, '7012.08', '8 inputs on jumper address B / C', 48, 4, 73, 4,
'fixed_group=1
fixed_sel=2'),
(308, 'Digital output 16, mapped to a variable', 3, 4, '7021.16', 'Outputs taken from a global variable', 49, 2, 73, 2, ''),
(309, 'Digital input 16 with status word', 3, 5, '7013.16', 'Two input bytes and a status word', 50, 2, 73, 2, ''),
(310, 'Digital input 8 with period meter', 3, 3, '7014.08', '8 inputs; the first channel measures periods', 48, 5, 73, 5, ''),
(311, 'Digital input 32 x 24 Vdc', 3, 3, '7010.32', '32 isolated inputs', 48, 6, 73, 6, 'available=false'),
-- Analog modules
(401, 'Analog input 4 x 0-10 V', 4, 6, '7050.04', '4 voltage inputs, 12 bits', 64, 1, 74, 1,
'range=2000
in_max_scale=4095
in_default_max_scale=4095
analog_input_INT_type=1
analog_input_UINT_type=0'),
(402, 'Analog output 2 x 0-10 V', 4, 7, '7060.02', '2 voltage outputs, 12 bits', 65, 1, 74, 1,
'out_max_scale=4095
out_default_max_scale=4095
analog_output_INT_type=5
analog_output_UINT_type=4'),
(410, 'Analog input 8 x 4-20 mA', 4, 6, '7051.08', '8 current inputs, 12 bits', 64, 2, 74, 2,
'in_max_scale=4095
in_default_max_scale=4000
analog_input_INT_type=3
analog_input_UINT_type=2
special_build=fir_low_pass'),
(411, 'Analog output 4 x 4-20 mA', 4, 7, '7061.04', '4 current outputs, 12 bits', 65, 2, 74, 2,
'out_max_scale=4095
out_default_max_scale=4000
analog_output_INT_type=3
analog_output_UINT_type=4'),
(412, 'Analog I/O 4 + 2', 4, 6, '7070.06', '4 voltage inputs and 2 voltage outputs', 66, 1, 74, 3,
'in_max_scale=4095
out_max_scale=4095
analog_input_INT_type=1
analog_output_INT_type=5'),
-- Temperature modules
(501, 'PT100 input 4 channels', 5, 9, '7080.04', '4 platinum resistance inputs', 80, 1, 75, 1,
'sensor_type=PT100
range=2000
analog_type_PT100=7'),
(502, 'Thermocouple input 4 channels', 5, 10, '7081.04', '4 thermocouple inputs with cold junction', 80, 2, 75, 1,
'sensor_type=thermocouple
range=4000
analog_type_thermocouple=6'),
(503, 'Thermocouple input 4 channels, 2 analog inputs', 5, 10, '7082.06', '4 thermocouple inputs of a type chosen in the workbench, 2 voltage inputs; exchangeable under power', 80, 3, 75, 2,
'sensor_type=flex_thermocouple
hotswap=1
range=4000
in_default_max_scale=4095'),
-- Communication modules
(601, 'Serial module, two ports', 6, 11, '8250.15', 'Controller protocol and Modbus on two ports', 96, 1, 76, 1,
'comm_activity=master
max_frames=100
flexible_frame=false'),
(602, 'PROFIBUS-DP slave module', 6, 12, '8250.15P', 'PROFIBUS-DP slave interface', 96, 2, 76, 2,
'comm_activity=slave
max_frames=32'),
(603, 'Serial module, controller protocol', 6, 11, '7130.15R', 'Two ports speaking the controller protocol', 97, 1, 76, 2,
'comm_activity=master
max_frames=64'),
(604, 'Serial module, Modbus', 6, 11, '7130.15M', 'Two ports speaking Modbus', 97, 2, 76, 3,
'comm_activity=master
max_frames=64'),
(606, 'Generic serial module', 6, 11, '7130.15G', 'One port exchanging a block of global variables', 97, 3, 76, 4,
'generic=true
generic_config=true
comm_activity=slave'),
(605, 'CANopen master module', 6, 12, '8250.15C', 'CANopen master for up to 127 nodes', 96, 3, 76, 1,
'fieldbus=canopen
comm_activity=master'),
-- Special modules
(706, 'Generic module', 7, 0, '7090.00', 'Module described by its settings', 112, 1, 77, 1,
'generic=true
generic_config=true'),
-- Operator panels
(801, 'Operator panel 4 x 20', 8, 13, '7500.420', 'LCD of 4 lines of 20 characters, 10 keys', 128, 1, 78, 1,
'rows=4
columns=20
K=10
f=12
f_navigation=false
hasSKeys=true
max_key_flexible=0'),
(808, 'Operator panel 2 x 20', 8, 13, '7500.220', 'LCD of 2 lines of 20 characters, 6 keys', 128, 2, 78, 2,
'rows=2
columns=20
K=6
f=4
hasSKeys=true'),
(809, 'Operator panel 4 x 40', 8, 16, '7500.440', 'LCD of 4 lines of 40 characters, 16 keys', 128, 3, 78, 1,
'rows=4
columns=40
K=16
f=12
f_navigation=true
max_key_flexible=4'),
(810, 'Operator panel 2 x 16', 8, 13, '7500.216', 'LCD of 2 lines of 16 characters, 4 keys', 128, 4, 78, 3,
'rows=2
columns=16
K=4
f=4
hasSKeys=false'),
-- Power supplies
(901, 'Power supply 24 Vdc, all rails', 9, 0, '7600.50', 'Logic and analog rails', 144, 1, 79, 1, ''),
(902, 'Power supply 24 Vdc, logic rails', 9, 0, '7600.20', 'Logic rails only', 144, 2, 79, 2, ''),
-- Counter modules
(1001, 'Speed counter 2 channels', 10, 14, '7095.02', 'Two 32-bit counters with analog speed output', 160, 1, 80, 1,
'has_analog_output=true
enable_counter=true
enable_interruption=true'),
-- CPUs with panel
(1101, 'Combo CPU with 4 x 20 panel', 11, 15, '7700.420', 'CPU with LCD of 4 x 20 and 10 keys', 176, 1, 81, 1,
'rows=4
columns=20
K=10
f=12
power_supply=true
cs_digital_input=16
cs_digital_output=17'),
(1102, 'Combo CPU with 2 x 16 panel', 11, 15, '7700.216', 'CPU with LCD of 2 x 16 and 4 keys', 176, 2, 81, 2,
'rows=2
columns=16
K=4
f=4
power_supply=true
cs_digital_input=16
cs_digital_output=17'),
(1103, 'Combo CPU with 4 x 40 panel, Ethernet', 11, 15, '7700.440', 'CPU with LCD of 4 x 40, Ethernet', 176, 3, 81, 3,
'rows=4
columns=40
K=16
f=12
power_supply=true
client=oem1'),
-- Expansion modules of chassis controllers
(1201, 'LED output 16', 12, 18, '8300.16', '16 front LEDs', 192, 1, 82, 1, ''),
(1202, 'Analog expansion 4 inputs', 12, 19, '8310.04', '4 voltage inputs', 192, 2, 82, 1,
'in_max_scale=4095
analog_input_INT_type=1'),
(1204, 'Analog expansion 4 inputs, read through slot 3', 12, 19, '8310.43', '4 voltage inputs on the board of chassis slot 3', 192, 4, 82, 2,
'in_max_scale=4095
analog_input_INT_type=1'),
(1203, 'Digital expansion 8 + 8', 12, 20, '8320.16', '8 inputs and 8 outputs', 192, 3, 82, 1, '');
