-- SPDX-License-Identifier: GPL-3.0-or-later
-- Kelvo Engine's LV2 in Ardour, driven headless by ardour7-lua on Ardour's
-- dummy audio backend. KELVO_SESSION names the session folder; a new folder
-- makes a session, inserts the plug-in, sets a value, loads a preset and plays
-- an automation lane; an existing one is reopened. Each step prints, for every
-- parameter, the value Ardour shows and the value the plug-in holds (read from
-- the state Ardour saves for it), and the script fails when the plug-in does
-- not hold what was asked of it.

local uri = "https://quorvel.audio/plugins/kelvo-engine"
local folder = assert (os.getenv ("KELVO_SESSION"), "KELVO_SESSION is not set")
local name = "kelvo"
local failures = 0

-- JUCE's own base64: the byte count, a dot, then six bits a character taken
-- from the lowest bit up.
local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
local function juce_base64 (text)
	local size, chars = text:match ("^(%d+)%.(.*)$")
	local bytes = {}
	for i = 1, tonumber (size) do bytes[i] = 0 end
	for k = 1, #chars do
		local v = alphabet:find (chars:sub (k, k), 1, true) - 1
		for j = 0, 5 do
			local bit = (k - 1) * 6 + j
			local b = bit // 8 + 1
			if b <= #bytes and (v >> j) & 1 == 1 then bytes[b] = bytes[b] | (1 << (bit % 8)) end
		end
	end
	local out = {}
	for i = 1, #bytes do out[i] = string.char (bytes[i]) end
	return table.concat (out)
end

local function read_file (path)
	local f = io.open (path, "r")
	if not f then return nil end
	local text = f:read ("a")
	f:close ()
	return text
end

-- The parameter values in the newest state Ardour saved for the plug-in.
local function plugin_values (session, insert)
	assert (session:save_state ("", false, false, false, false, false) == 0, "the session could not be saved")
	local dir = folder .. "/plugins/" .. insert:to_stateful ():id ():to_s ()
	local text
	for n = 1, 999 do
		local t = read_file (dir .. "/state" .. n .. "/state.ttl")
		if t then text = t elseif text then break end
	end
	assert (text, "no saved plug-in state under " .. dir)
	local blob = juce_base64 (assert (text:match ('StateString> "([^"]+)"'), "no state string in the saved state"))
	local values = {}
	for id, value in blob:gmatch ('<PARAM id="(%w+)" value="([^"]+)"') do values[id] = tonumber (value) end
	return values
end

local function controls (insert)
	local a = insert:to_automatable ()
	local list = {}
	for p in a:all_automatable_params ():iter () do
		local c = a:automation_control (p, false)
		local id = c:name ():match (":(%w+)$")
		if id then list[id] = c end
	end
	return list
end

local order = { "inputGain", "outputGain", "mix", "oversampling", "impact", "tone",
                "focus", "range", "impactFreq", "toneFreq", "audition" }

-- Prints what Ardour shows against what the plug-in holds, and checks the
-- values the step asked for.
local function report (step, session, insert, expected)
	local held = plugin_values (session, insert)
	local shown = controls (insert)
	print (step .. ":")
	print (string.format ("  %-12s %12s %12s", "parameter", "Ardour shows", "plug-in has"))
	for _, id in ipairs (order) do
		local mark = ""
		if expected[id] and math.abs ((held[id] or math.huge) - expected[id]) > 1e-3 then
			mark = "  <- expected " .. expected[id]
			failures = failures + 1
		end
		print (string.format ("  %-12s %12g %12g%s", id, shown[id] and shown[id]:get_value () or 0 / 0, held[id] or 0 / 0, mark))
	end
end

local function run_for (seconds)
	ARDOUR.LuaAPI.usleep (math.floor (seconds * 1e6))
end

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

local session, insert
if not read_file (folder .. "/" .. name .. ".ardour") then
	session = assert (create_session (folder, name, 48000), "no session")
	local tracks = session:new_audio_track (2, 2, nil, 1, "Kick", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	local route = tracks:front ()
	insert = ARDOUR.LuaAPI.new_plugin (session, uri, ARDOUR.PluginType.LV2, "")
	assert (not insert:isnil (), "Ardour did not find the plug-in " .. uri)
	assert (route:add_processor_by_index (insert, 0, nil, true) == 0, "the plug-in could not be inserted")
	local plugin = insert:to_insert ():plugin (0)
	local category = plugin:get_info ().category
	if category == "Dynamics Plugin" then
		print ("class: " .. category)
	else
		print ("class: " .. category .. "  <- expected Dynamics Plugin")
		failures = failures + 1
	end
	run_for (0.2)
	report ("inserted", session, insert, { mix = 100, range = 120, impactFreq = 60, toneFreq = 100 })

	controls (insert).mix:set_value (50, PBD.GroupControlDisposition.NoGroup)
	run_for (0.2)
	report ("Mix set to 50 in Ardour", session, insert, { mix = 50 })

	local preset = assert (plugin:preset_by_label ("Kick Punch"), "no preset Kick Punch")
	assert (plugin:load_preset (preset), "the preset did not load")
	run_for (0.2)
	report ("preset Kick Punch loaded", session, insert, { impact = 60, focus = 60, range = 120, mix = 100 })

	-- An automation lane on Tone, played back: the plug-in follows it.
	local tone = controls (insert).tone
	local lane = tone:alist ()
	lane:add (Temporal.timepos_t (0), -40, false, false)
	lane:add (Temporal.timepos_t (48000 * 10), -40, false, false)
	tone:set_automation_state (ARDOUR.AutoState.Play)
	session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	run_for (1.0)
	session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	run_for (0.2)
	report ("automation lane on Tone (-40) played", session, insert, { tone = -40, impact = 60 })
else
	session = assert (load_session (folder, name), "the session did not open")
	for route in session:get_routes ():iter () do
		local p = route:nth_plugin (0)
		if not p:isnil () then insert = p end
	end
	assert (insert, "the reopened session has no plug-in")
	run_for (0.2)
	report ("session reopened", session, insert, { tone = -40, impact = 60, focus = 60 })
end

close_session ()
AudioEngine:stop (false)
if failures > 0 then
	print (failures .. " check(s) failed")
	os.exit (1)
end
print ("all checks passed")
