"""The mix the sound files are made to and checked against."""
# Integrated loudness of the music, EBU R128.
MUSIC_LUFS = -20.0
# How far a music file may stray from it.
MUSIC_TOLERANCE_LU = 1.5
# Sample peak of the one-shot effects and of the loops the game fades in and out: low enough
# that an effect over the music (its sources at scenekit.MUSIC_VOLUME) does not clip the mix.
EFFECT_PEAK_DB = -5.0
LOOP_PEAK_DB = -6.0
# No file may peak above this.
CEILING_DB = -1.0
# The loops the game repeats (besides the music): their end must run into their start.
LOOPS = ("engine_idle", "engine_low", "engine_mid", "engine_high", "engine_top", "engine_burble",
         "engine_reverse", "tyre_squeal", "wind", "scrape")
