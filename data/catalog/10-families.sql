-- Controller families. NAME is also a folder name (lib/system/families/<NAME>,
-- simulator/<NAME>): short, no blanks.
--   K7M  build configuration 1, expansible racks, modules addressed by slot,
--        CANopen
--   K7S  build configuration 2, chassis and slots, CANopen
--   K7R  build configuration 2, modules recognised by group/select jumpers
--   K7H  build configuration 1, panel kept apart from the CPU, one rack only
--   K7C  build configuration 2, CPU with panel only, reserved for client oem1

INSERT INTO FAMILIES (CODE, NAME, SHOW_NAME, FEATURES, METADATA) VALUES
(1, 'K7M', 'K7 Modular', 'Modular controller with expansible racks',
'build_config=1
DEVICE_PROFILE=1
IEC=TRUE
expansible=true
auto_recognize=false
hmi_split=false
combo=false
has_analog_power=true
enabled=true
process_simulator=true
inputs_initial_address=0
outputs_initial_address=512
max_time_preemptive_task=1
spiid=01'),
(2, 'K7S', 'K7 Slot', 'Chassis controller with CANopen',
'build_config=2
DEVICE_PROFILE=2
IEC=TRUE
expansible=true
auto_recognize=false
hmi_split=false
combo=false
has_analog_power=true
enabled=true
process_simulator=true
inputs_initial_address=0
outputs_initial_address=1024
max_time_preemptive_task=2
spiid=02'),
(3, 'K7R', 'K7 Recognize', 'Controller that recognises its modules by their jumpers',
'build_config=2
DEVICE_PROFILE=1
IEC=TRUE
auto_recognize=true
virtual_slots=16
expansible=false
hmi_split=false
has_analog_power=false
enabled=true
process_simulator=true
inputs_initial_address=0
outputs_initial_address=512
max_time_preemptive_task=1
spiid=03'),
(4, 'K7H', 'K7 Human Interface', 'Compact controller with a separate operator panel',
'build_config=1
DEVICE_PROFILE=3
IEC=true
expansible=false
hmi_split=true
enabled=true
process_simulator=false
inputs_initial_address=0
outputs_initial_address=512
max_time_preemptive_task=1
spiid=04'),
(5, 'K7C', 'K7 Combo', 'CPU with built-in operator panel',
'build_config=2
DEVICE_PROFILE=4
IEC=TRUE
combo=true
expansible=false
hmi_split=false
client=oem1
enabled=true
process_simulator=true
inputs_initial_address=256
outputs_initial_address=768
max_time_preemptive_task=3
spiid=05');

-- The catalog tree: classes, then subclasses, each in ORDER.
INSERT INTO DEVICES_CLASSES (CODE, NAME, IMAGE_INDEX, "ORDER") VALUES
(1, 'CPUs', 71, 1),
(2, 'Racks', 72, 3),
(3, 'Digital modules', 73, 4),
(4, 'Analog modules', 74, 5),
(5, 'Temperature modules', 75, 6),
(6, 'Communication modules', 76, 8),
(7, 'Special modules', 77, 11),
(8, 'Operator panels', 78, 9),
(9, 'Power supplies', 79, 10),
(10, 'Counter modules', 80, 7),
(11, 'CPUs with panel', 81, 2),
(12, 'Expansion modules', 82, 12);

INSERT INTO DEVICES_SUBCLASSES (CODE, NAME, DEVICE_CLASS_CODE, "ORDER") VALUES
(1, 'Serial CPUs', 1, 1),
(2, 'Ethernet CPUs', 1, 2),
(3, 'Digital inputs', 3, 1),
(4, 'Digital outputs', 3, 2),
(5, 'Digital inputs and outputs', 3, 3),
(6, 'Analog inputs', 4, 1),
(7, 'Analog outputs', 4, 2),
(8, 'Multiplex keys and LEDs', 3, 4),
(9, 'PT100 inputs', 5, 1),
(10, 'Thermocouple inputs', 5, 2),
(11, 'Serial', 6, 1),
(12, 'Fieldbus', 6, 2),
(13, 'Text displays', 8, 1),
(14, 'Speed counters', 10, 1),
(15, 'Combo', 11, 1),
(16, 'Graphic displays', 8, 2),
(18, 'LED outputs', 12, 1),
(19, 'Analog expansions', 12, 2),
(20, 'Digital expansions', 12, 3);

-- Sensors: PT100, thermocouples J and K.
INSERT INTO TEMPERATURE (SENSOR_TYPE, SENSOR_SUB, TYPE, MIN, MAX, TYPE_CJ, MIN_CJ, MAX_CJ) VALUES
(0, 'PT100', 7, -2000, 8500, 7, -2000, 8500),
(1, 'J', 1, -2100, 12000, 11, -2000, 7600),
(1, 'K', 2, -2700, 13720, 12, -2000, 12000);
